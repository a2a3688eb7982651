pub mod shop {
    quelt::include_proto!("shop");
}

fn main() {
    println!("{:?}", shop::Order::default());
}
