// Map fields the derive refuses, one struct per report, in the order the reading meets them.
use std::collections::{BTreeMap, HashMap};

#[derive(quelt::Message)]
struct MalformedTag {
    #[quelt(map = "string, int32", tag = "x")]
    a: HashMap<String, i32>,
}

#[derive(quelt::Message)]
struct TwoTags {
    #[quelt(tag = "1", map = "string, int32", tag = 2)]
    a: HashMap<String, i32>,
}

#[derive(quelt::Message)]
struct KeyOnly {
    #[quelt(map = "string")]
    a: HashMap<String, i32>,
}

#[derive(quelt::Message)]
struct ThreeTypes {
    #[quelt(btree_map = "string, int32, bool")]
    a: BTreeMap<String, i32>,
}

#[derive(quelt::Message)]
struct OneListItem {
    #[quelt(hash_map(string))]
    a: HashMap<String, i32>,
}

#[derive(quelt::Message)]
struct KeyNotAnIdentifier {
    #[quelt(map("string", int32))]
    a: HashMap<String, i32>,
}

#[derive(quelt::Message)]
struct EnumerationInTheListForm {
    #[quelt(map(string, enumeration(Color)))]
    a: HashMap<String, i32>,
}

#[derive(quelt::Message)]
struct RustKeyType {
    #[quelt(map = "i32, string")]
    a: HashMap<i32, String>,
}

#[derive(quelt::Message)]
struct FloatKey {
    #[quelt(btree_map = "float, string")]
    a: BTreeMap<u32, String>,
}

#[derive(quelt::Message)]
struct EnumerationKey {
    #[quelt(map = "enumeration(Color), string")]
    a: HashMap<i32, String>,
}

#[derive(quelt::Message)]
struct RustValueType {
    #[quelt(map = "string, i32")]
    a: HashMap<String, i32>,
}

#[derive(quelt::Message)]
struct TwoMapItems {
    #[quelt(map = "string, int32", btree_map = "string, message", tag = "1")]
    a: HashMap<String, i32>,
}

// The map kind stops at the first item that is not its own and reports nothing of it; no
// other kind takes the field.
#[derive(quelt::Message)]
struct LabelFirst {
    #[quelt(optional, map = "i32, string")]
    a: HashMap<i32, String>,
}

#[derive(quelt::Message)]
struct LabelAfter {
    #[quelt(map = "i32, string", optional)]
    a: HashMap<i32, String>,
}

#[derive(quelt::Message)]
struct Packed {
    #[quelt(map = "string, int32", packed)]
    a: HashMap<String, i32>,
}

#[derive(quelt::Message)]
struct BareWord {
    #[quelt(map, tag = "1")]
    a: HashMap<String, i32>,
}

fn main() {}
