// protoc-gen-quelt: the generator as a protoc plugin.
//   protoc --plugin=protoc-gen-quelt=PATH --quelt_out=DIR [--quelt_opt=...] -I... x.proto
#include "quelt/generator.h"

int main(int argc, char **argv) { return quelt_gen_plugin_main(argc, argv); }
