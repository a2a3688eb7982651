//! The records of a small inventory service, written to and read from its stores with serde;
//! with a feature, some of them also derive another library's traits.

use serde::{Deserialize, Serialize};

#[cfg(feature = "syn-derive")]
pub mod anchored;
#[cfg(feature = "quelt")]
pub mod wire;

#[derive(Clone, Debug, PartialEq, Serialize, Deserialize)]
pub struct Item {
    pub sku: String,
    pub name: String,
    pub price_cents: u64,
    pub tags: Vec<String>,
}

#[derive(Clone, Debug, PartialEq, Serialize, Deserialize)]
pub enum Status {
    InStock { count: u32 },
    Backordered { until: String },
    Discontinued,
}

#[derive(Clone, Debug, PartialEq, Serialize, Deserialize)]
pub struct Stock {
    pub item: Item,
    pub status: Status,
    pub warehouse: Option<String>,
}

#[derive(Clone, Debug, Default, PartialEq, Serialize, Deserialize)]
pub struct Order {
    pub id: u64,
    pub lines: Vec<(String, u32)>,
    #[serde(default)]
    pub note: Option<String>,
}

/// The cents an order costs at the given stock.
pub fn total(order: &Order, stock: &[Stock]) -> u64 {
    order
        .lines
        .iter()
        .filter_map(|(sku, count)| {
            let entry = stock.iter().find(|s| &s.item.sku == sku)?;
            Some(entry.item.price_cents * u64::from(*count))
        })
        .sum()
}
