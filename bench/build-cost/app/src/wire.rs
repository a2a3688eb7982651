//! The records sent to the warehouses, as protobuf messages.

#[derive(Clone, PartialEq, quelt::Message)]
pub struct ItemMessage {
    #[quelt(string, tag = "1")]
    pub sku: String,
    #[quelt(string, tag = "2")]
    pub name: String,
    #[quelt(uint64, tag = "3")]
    pub price_cents: u64,
    #[quelt(string, repeated, tag = "4")]
    pub tags: Vec<String>,
}

#[derive(Clone, PartialEq, quelt::Message)]
pub struct StockMessage {
    #[quelt(message, tag = "1")]
    pub item: Option<ItemMessage>,
    #[quelt(uint32, tag = "2")]
    pub count: u32,
    #[quelt(string, optional, tag = "3")]
    pub warehouse: Option<String>,
}

#[derive(Clone, PartialEq, quelt::Message)]
pub struct OrderMessage {
    #[quelt(uint64, tag = "1")]
    pub id: u64,
    #[quelt(message, repeated, tag = "2")]
    pub lines: Vec<LineMessage>,
}

#[derive(Clone, PartialEq, quelt::Message)]
pub struct LineMessage {
    #[quelt(string, tag = "1")]
    pub sku: String,
    #[quelt(uint32, tag = "2")]
    pub count: u32,
}
