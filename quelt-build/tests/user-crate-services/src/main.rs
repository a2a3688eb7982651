#![deny(warnings)]

include!(concat!(env!("OUT_DIR"), "/protos.rs"));

use std::cell::Cell;

use counter::v1::{serve_counter, Amount, Counter, Total};
use quelt::Message;

#[derive(Default)]
struct Tally(Cell<i64>);

impl Counter for Tally {
    fn add(&self, request: Amount) -> Total {
        self.0.set(self.0.get() + request.value);
        Total { value: self.0.get() }
    }

    fn sum(&self, request: Vec<Amount>) -> Total {
        Total { value: request.iter().map(|a| a.value).sum() }
    }

    fn countdown(&self, request: Amount) -> Vec<Total> {
        (0..request.value).rev().map(|value| Total { value }).collect()
    }

    fn reset(&self, _request: common::Id) -> quelt_types::Empty {
        self.0.set(0);
        quelt_types::Empty {}
    }
}

fn amount(value: i64) -> Vec<u8> {
    let counter = Some(common::Id { value: "c".into() });
    Amount { counter, value }.encode_to_vec()
}

fn main() {
    let tally = Tally::default();
    assert_eq!(tally.add(Amount { value: 2, ..Default::default() }).value, 2);

    let serve = |path: &str, requests: &[&[u8]]| {
        serve_counter(&tally, path, requests).map(|responses| {
            responses
                .iter()
                .map(|r| Total::decode(r.as_slice()).unwrap().value)
                .collect::<Vec<_>>()
        })
    };
    let (one, two) = (amount(1), amount(2));
    assert_eq!(serve("/counter.v1.Counter/Add", &[&two]), Some(vec![4]));
    assert_eq!(serve("/counter.v1.Counter/Sum", &[&one, &two, &two]), Some(vec![5]));
    assert_eq!(serve("/counter.v1.Counter/Countdown", &[&two]), Some(vec![1, 0]));
    assert_eq!(serve("/counter.v1.Counter/Add", &[&one, &two]), None);
    assert_eq!(serve("/counter.v1.Counter/Nope", &[]), None);
    let id = common::Id { value: "c".into() }.encode_to_vec();
    assert!(serve_counter(&tally, "/counter.v1.Counter/Reset", &[&id]).is_some());
    println!("counter: {}", tally.0.get());
}
