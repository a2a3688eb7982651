pub mod shop {
    quelt::include_proto!("shop");
}

use quelt::Message;
use shop::{order, Order};

fn main() {
    let mut sent = Order {
        id: 7,
        items: vec![order::Item { name: "tea".into(), quantity: 2 }],
        payment: Some(order::Payment::Card("4242".into())),
        placed: Some(std::time::SystemTime::now().try_into().unwrap()),
        ..Default::default()
    };
    sent.stock.insert("tea".into(), 40);
    sent.set_status(order::Status::Shipped);

    let bytes = sent.encode_to_vec();
    let received = Order::decode(bytes.as_slice()).unwrap();
    assert_eq!(received, sent);
    assert_eq!(received.status(), order::Status::Shipped);
    println!("{received:?}");
}
