//! The messages of `codegen-tests/protos/bench/benchmark_message1_proto3.proto`, declared with quelt's
//! derives.

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "benchmarks.proto3")]
pub struct GoogleMessage1 {
    #[quelt(string, tag = "1")]
    pub field1: String,
    #[quelt(string, tag = "9")]
    pub field9: String,
    #[quelt(string, tag = "18")]
    pub field18: String,
    #[quelt(bool, tag = "80")]
    pub field80: bool,
    #[quelt(bool, tag = "81")]
    pub field81: bool,
    #[quelt(int32, tag = "2")]
    pub field2: i32,
    #[quelt(int32, tag = "3")]
    pub field3: i32,
    #[quelt(int32, tag = "280")]
    pub field280: i32,
    #[quelt(int32, tag = "6")]
    pub field6: i32,
    #[quelt(int64, tag = "22")]
    pub field22: i64,
    #[quelt(string, tag = "4")]
    pub field4: String,
    #[quelt(fixed64, repeated, packed = false, tag = "5")]
    pub field5: Vec<u64>,
    #[quelt(bool, tag = "59")]
    pub field59: bool,
    #[quelt(string, tag = "7")]
    pub field7: String,
    #[quelt(int32, tag = "16")]
    pub field16: i32,
    #[quelt(int32, tag = "130")]
    pub field130: i32,
    #[quelt(bool, tag = "12")]
    pub field12: bool,
    #[quelt(bool, tag = "17")]
    pub field17: bool,
    #[quelt(bool, tag = "13")]
    pub field13: bool,
    #[quelt(bool, tag = "14")]
    pub field14: bool,
    #[quelt(int32, tag = "104")]
    pub field104: i32,
    #[quelt(int32, tag = "100")]
    pub field100: i32,
    #[quelt(int32, tag = "101")]
    pub field101: i32,
    #[quelt(string, tag = "102")]
    pub field102: String,
    #[quelt(string, tag = "103")]
    pub field103: String,
    #[quelt(int32, tag = "29")]
    pub field29: i32,
    #[quelt(bool, tag = "30")]
    pub field30: bool,
    #[quelt(int32, tag = "60")]
    pub field60: i32,
    #[quelt(int32, tag = "271")]
    pub field271: i32,
    #[quelt(int32, tag = "272")]
    pub field272: i32,
    #[quelt(int32, tag = "150")]
    pub field150: i32,
    #[quelt(int32, tag = "23")]
    pub field23: i32,
    #[quelt(bool, tag = "24")]
    pub field24: bool,
    #[quelt(int32, tag = "25")]
    pub field25: i32,
    #[quelt(message, tag = "15")]
    pub field15: Option<GoogleMessage1SubMessage>,
    #[quelt(bool, tag = "78")]
    pub field78: bool,
    #[quelt(int32, tag = "67")]
    pub field67: i32,
    #[quelt(int32, tag = "68")]
    pub field68: i32,
    #[quelt(int32, tag = "128")]
    pub field128: i32,
    #[quelt(string, tag = "129")]
    pub field129: String,
    #[quelt(int32, tag = "131")]
    pub field131: i32,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "benchmarks.proto3")]
pub struct GoogleMessage1SubMessage {
    #[quelt(int32, tag = "1")]
    pub field1: i32,
    #[quelt(int32, tag = "2")]
    pub field2: i32,
    #[quelt(int32, tag = "3")]
    pub field3: i32,
    #[quelt(string, tag = "15")]
    pub field15: String,
    #[quelt(bool, tag = "12")]
    pub field12: bool,
    #[quelt(int64, tag = "13")]
    pub field13: i64,
    #[quelt(int64, tag = "14")]
    pub field14: i64,
    #[quelt(int32, tag = "16")]
    pub field16: i32,
    #[quelt(int32, tag = "19")]
    pub field19: i32,
    #[quelt(bool, tag = "20")]
    pub field20: bool,
    #[quelt(bool, tag = "28")]
    pub field28: bool,
    #[quelt(fixed64, tag = "21")]
    pub field21: u64,
    #[quelt(int32, tag = "22")]
    pub field22: i32,
    #[quelt(bool, tag = "23")]
    pub field23: bool,
    #[quelt(bool, tag = "206")]
    pub field206: bool,
    #[quelt(fixed32, tag = "203")]
    pub field203: u32,
    #[quelt(int32, tag = "204")]
    pub field204: i32,
    #[quelt(string, tag = "205")]
    pub field205: String,
    #[quelt(uint64, tag = "207")]
    pub field207: u64,
    #[quelt(uint64, tag = "300")]
    pub field300: u64,
}
