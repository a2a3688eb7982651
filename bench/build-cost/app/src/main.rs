//! Reads an order as JSON from the command line (or takes a sample one) and prints it back with
//! its total, so the crate has a binary to link as a user's project has.

use build_cost_app::{total, Item, Order, Status, Stock};

fn main() {
    let stock = vec![Stock {
        item: Item {
            sku: "A-1".into(),
            name: "anvil".into(),
            price_cents: 12_500,
            tags: vec!["heavy".into()],
        },
        status: Status::InStock { count: 3 },
        warehouse: None,
    }];
    let order: Order = match std::env::args().nth(1) {
        Some(text) => serde_json::from_str(&text).expect("an order as JSON"),
        None => Order {
            id: 1,
            lines: vec![("A-1".into(), 2)],
            note: None,
        },
    };
    let text = serde_json::to_string(&order).expect("an order serializes");
    println!("{text} costs {} cents", total(&order, &stock));
}
