//! The messages of `codegen-tests/protos/bench/benchmark_message2.proto`, declared with quelt's
//! derives.

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "benchmarks.proto2")]
pub struct GoogleMessage2 {
    #[quelt(string, optional, tag = "1")]
    pub field1: Option<String>,
    #[quelt(int64, optional, tag = "3")]
    pub field3: Option<i64>,
    #[quelt(int64, optional, tag = "4")]
    pub field4: Option<i64>,
    #[quelt(int64, optional, tag = "30")]
    pub field30: Option<i64>,
    #[quelt(bool, optional, default = "false", tag = "75")]
    pub field75: Option<bool>,
    #[quelt(string, optional, tag = "6")]
    pub field6: Option<String>,
    #[quelt(bytes, optional, tag = "2")]
    pub field2: Option<Vec<u8>>,
    #[quelt(int32, optional, default = "0", tag = "21")]
    pub field21: Option<i32>,
    #[quelt(int32, optional, tag = "71")]
    pub field71: Option<i32>,
    #[quelt(float, optional, tag = "25")]
    pub field25: Option<f32>,
    #[quelt(int32, optional, default = "0", tag = "109")]
    pub field109: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "210")]
    pub field210: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "211")]
    pub field211: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "212")]
    pub field212: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "213")]
    pub field213: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "216")]
    pub field216: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "217")]
    pub field217: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "218")]
    pub field218: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "220")]
    pub field220: Option<i32>,
    #[quelt(int32, optional, default = "0", tag = "221")]
    pub field221: Option<i32>,
    #[quelt(float, optional, default = "0.0", tag = "222")]
    pub field222: Option<f32>,
    #[quelt(int32, optional, tag = "63")]
    pub field63: Option<i32>,
    #[quelt(group, repeated, tag = "10")]
    pub group1: Vec<Group1>,
    #[quelt(string, repeated, tag = "128")]
    pub field128: Vec<String>,
    #[quelt(int64, optional, tag = "131")]
    pub field131: Option<i64>,
    #[quelt(string, repeated, tag = "127")]
    pub field127: Vec<String>,
    #[quelt(int32, optional, tag = "129")]
    pub field129: Option<i32>,
    #[quelt(int64, repeated, packed = false, tag = "130")]
    pub field130: Vec<i64>,
    #[quelt(bool, optional, default = "false", tag = "205")]
    pub field205: Option<bool>,
    #[quelt(bool, optional, default = "false", tag = "206")]
    pub field206: Option<bool>,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "benchmarks.proto2", name = "GoogleMessage2.Group1")]
pub struct Group1 {
    #[quelt(float, required, tag = "11")]
    pub field11: f32,
    #[quelt(float, optional, tag = "26")]
    pub field26: Option<f32>,
    #[quelt(string, optional, tag = "12")]
    pub field12: Option<String>,
    #[quelt(string, optional, tag = "13")]
    pub field13: Option<String>,
    #[quelt(string, repeated, tag = "14")]
    pub field14: Vec<String>,
    #[quelt(uint64, required, tag = "15")]
    pub field15: u64,
    #[quelt(int32, optional, tag = "5")]
    pub field5: Option<i32>,
    #[quelt(string, optional, tag = "27")]
    pub field27: Option<String>,
    #[quelt(int32, optional, tag = "28")]
    pub field28: Option<i32>,
    #[quelt(string, optional, tag = "29")]
    pub field29: Option<String>,
    #[quelt(string, optional, tag = "16")]
    pub field16: Option<String>,
    #[quelt(string, repeated, tag = "22")]
    pub field22: Vec<String>,
    #[quelt(int32, repeated, packed = false, tag = "73")]
    pub field73: Vec<i32>,
    #[quelt(int32, optional, default = "0", tag = "20")]
    pub field20: Option<i32>,
    #[quelt(string, optional, tag = "24")]
    pub field24: Option<String>,
    #[quelt(message, tag = "31")]
    pub field31: Option<GoogleMessage2GroupedMessage>,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "benchmarks.proto2")]
pub struct GoogleMessage2GroupedMessage {
    #[quelt(float, optional, tag = "1")]
    pub field1: Option<f32>,
    #[quelt(float, optional, tag = "2")]
    pub field2: Option<f32>,
    #[quelt(float, optional, default = "0.0", tag = "3")]
    pub field3: Option<f32>,
    #[quelt(bool, optional, tag = "4")]
    pub field4: Option<bool>,
    #[quelt(bool, optional, tag = "5")]
    pub field5: Option<bool>,
    #[quelt(bool, optional, default = "true", tag = "6")]
    pub field6: Option<bool>,
    #[quelt(bool, optional, default = "false", tag = "7")]
    pub field7: Option<bool>,
    #[quelt(float, optional, tag = "8")]
    pub field8: Option<f32>,
    #[quelt(bool, optional, tag = "9")]
    pub field9: Option<bool>,
    #[quelt(float, optional, tag = "10")]
    pub field10: Option<f32>,
    #[quelt(int64, optional, tag = "11")]
    pub field11: Option<i64>,
}
