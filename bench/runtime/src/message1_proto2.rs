//! The messages of `codegen-tests/protos/bench/benchmark_message1_proto2.proto`, declared with quelt's
//! derives.

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "benchmarks.proto2")]
pub struct GoogleMessage1 {
    #[quelt(string, required, tag = "1")]
    pub field1: String,
    #[quelt(string, optional, tag = "9")]
    pub field9: Option<String>,
    #[quelt(string, optional, tag = "18")]
    pub field18: Option<String>,
    #[quelt(bool, optional, default = "false", tag = "80")]
    pub field80: Option<bool>,
    #[quelt(bool, optional, default = "true", tag = "81")]
    pub field81: Option<bool>,
    #[quelt(int32, required, tag = "2")]
    pub field2: i32,
    #[quelt(int32, required, tag = "3")]
    pub field3: i32,
    #[quelt(int32, optional, tag = "280")]
    pub field280: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "6")]
    pub field6: Option<i32>,
    #[quelt(int64, optional, tag = "22")]
    pub field22: Option<i64>,
    #[quelt(string, optional, tag = "4")]
    pub field4: Option<String>,
    #[quelt(fixed64, repeated, packed = false, tag = "5")]
    pub field5: Vec<u64>,
    #[quelt(bool, optional, default = "false", tag = "59")]
    pub field59: Option<bool>,
    #[quelt(string, optional, tag = "7")]
    pub field7: Option<String>,
    #[quelt(int32, optional, tag = "16")]
    pub field16: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "130")]
    pub field130: Option<i32>,
    #[quelt(bool, optional, default = "true", tag = "12")]
    pub field12: Option<bool>,
    #[quelt(bool, optional, default = "true", tag = "17")]
    pub field17: Option<bool>,
    #[quelt(bool, optional, default = "true", tag = "13")]
    pub field13: Option<bool>,
    #[quelt(bool, optional, default = "true", tag = "14")]
    pub field14: Option<bool>,
    #[quelt(int32, optional, default = "0", tag = "104")]
    pub field104: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "100")]
    pub field100: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "101")]
    pub field101: Option<i32>,
    #[quelt(string, optional, tag = "102")]
    pub field102: Option<String>,
    #[quelt(string, optional, tag = "103")]
    pub field103: Option<String>,
    #[quelt(int32, optional, default = "0", tag = "29")]
    pub field29: Option<i32>,
    #[quelt(bool, optional, default = "false", tag = "30")]
    pub field30: Option<bool>,
    #[quelt(int32, optional, default = "-1", tag = "60")]
    pub field60: Option<i32>,
    #[quelt(int32, optional, default = "-1", tag = "271")]
    pub field271: Option<i32>,
    #[quelt(int32, optional, default = "-1", tag = "272")]
    pub field272: Option<i32>,
    #[quelt(int32, optional, tag = "150")]
    pub field150: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "23")]
    pub field23: Option<i32>,
    #[quelt(bool, optional, default = "false", tag = "24")]
    pub field24: Option<bool>,
    #[quelt(int32, optional, default = "0", tag = "25")]
    pub field25: Option<i32>,
    #[quelt(message, tag = "15")]
    pub field15: Option<GoogleMessage1SubMessage>,
    #[quelt(bool, optional, tag = "78")]
    pub field78: Option<bool>,
    #[quelt(int32, optional, default = "0", tag = "67")]
    pub field67: Option<i32>,
    #[quelt(int32, optional, tag = "68")]
    pub field68: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "128")]
    pub field128: Option<i32>,
    #[quelt(string, optional, default = "xxxxxxxxxxxxxxxxxxxxx", tag = "129")]
    pub field129: Option<String>,
    #[quelt(int32, optional, default = "0", tag = "131")]
    pub field131: Option<i32>,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "benchmarks.proto2")]
pub struct GoogleMessage1SubMessage {
    #[quelt(int32, optional, default = "0", tag = "1")]
    pub field1: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "2")]
    pub field2: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "3")]
    pub field3: Option<i32>,
    #[quelt(string, optional, tag = "15")]
    pub field15: Option<String>,
    #[quelt(bool, optional, default = "true", tag = "12")]
    pub field12: Option<bool>,
    #[quelt(int64, optional, tag = "13")]
    pub field13: Option<i64>,
    #[quelt(int64, optional, tag = "14")]
    pub field14: Option<i64>,
    #[quelt(int32, optional, tag = "16")]
    pub field16: Option<i32>,
    #[quelt(int32, optional, default = "2", tag = "19")]
    pub field19: Option<i32>,
    #[quelt(bool, optional, default = "true", tag = "20")]
    pub field20: Option<bool>,
    #[quelt(bool, optional, default = "true", tag = "28")]
    pub field28: Option<bool>,
    #[quelt(fixed64, optional, tag = "21")]
    pub field21: Option<u64>,
    #[quelt(int32, optional, tag = "22")]
    pub field22: Option<i32>,
    #[quelt(bool, optional, default = "false", tag = "23")]
    pub field23: Option<bool>,
    #[quelt(bool, optional, default = "false", tag = "206")]
    pub field206: Option<bool>,
    #[quelt(fixed32, optional, tag = "203")]
    pub field203: Option<u32>,
    #[quelt(int32, optional, tag = "204")]
    pub field204: Option<i32>,
    #[quelt(string, optional, tag = "205")]
    pub field205: Option<String>,
    #[quelt(uint64, optional, tag = "207")]
    pub field207: Option<u64>,
    #[quelt(uint64, optional, tag = "300")]
    pub field300: Option<u64>,
}
