/*
 * Searches the graph of singular message fields depth first, from a field's type back to the
 * message that holds the field. Repeated fields are not followed, since a vector already keeps its
 * elements on the heap.
 */
#include "types/recursion.h"

#include <unordered_set>
#include <vector>

namespace quelt::gen {
namespace {

namespace pb = google::protobuf;

bool singular_message(const pb::FieldDescriptor *field) {
  return !field->is_repeated() && (field->type() == pb::FieldDescriptor::TYPE_MESSAGE ||
                                   field->type() == pb::FieldDescriptor::TYPE_GROUP);
}

}  // namespace

bool closes_cycle(const pb::FieldDescriptor *field) {
  if (!singular_message(field)) return false;
  const pb::Descriptor *holder = field->containing_type();
  std::unordered_set<const pb::Descriptor *> seen;
  std::vector<const pb::Descriptor *> stack{field->message_type()};
  while (!stack.empty()) {
    const pb::Descriptor *m = stack.back();
    stack.pop_back();
    if (m == holder) return true;
    // Ends the walk on cycles that bypass `holder`: for a field of A with type B, where B holds
    // itself, B is expanded once.
    if (!seen.insert(m).second) continue;
    for (int i = 0; i < m->field_count(); ++i) {
      if (singular_message(m->field(i))) stack.push_back(m->field(i)->message_type());
    }
  }
  return false;
}

}  // namespace quelt::gen
