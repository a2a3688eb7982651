//! The records of `wire.rs`, derived with a syn-based derive instead.

#[derive(Clone, PartialEq, syn_anchor::Anchor)]
pub struct ItemRecord {
    pub sku: String,
    pub name: String,
    pub price_cents: u64,
    pub tags: Vec<String>,
}

#[derive(Clone, PartialEq, syn_anchor::Anchor)]
pub struct StockRecord {
    pub item: Option<ItemRecord>,
    pub count: u32,
    pub warehouse: Option<String>,
}

#[derive(Clone, PartialEq, syn_anchor::Anchor)]
pub struct OrderRecord {
    pub id: u64,
    pub lines: Vec<LineRecord>,
}

#[derive(Clone, PartialEq, syn_anchor::Anchor)]
pub struct LineRecord {
    pub sku: String,
    pub count: u32,
}
