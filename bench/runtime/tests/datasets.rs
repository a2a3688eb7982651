//! The benchmarks compare like with like only if every implementation reads the datasets the
//! same way. quelt must read each dataset and its own encoding of it back to the same message;
//! its encoding of the proto2 datasets must be libprotobuf's, byte for byte (both write fields by
//! tag; the proto3 dataset spells out some default values, which proto3 does not write back);
//! and rust-protobuf must read quelt's encoding of GoogleMessage1 as its own message, of the same
//! size (it writes fields in declaration order). rust-protobuf 2.27 has no groups: it skips the
//! groups that make up most of GoogleMessage2, so that dataset is not compared with it.

use quelt_bench::rust_protobuf::{benchmark_message1_proto2, benchmark_message1_proto3};
use quelt_bench::{message1_proto2, message1_proto3, message2, Dataset};

/// quelt's encodings of the dataset's messages, each checked to read back to its message.
fn round_trip<Q>(data: &Dataset) -> Vec<Vec<u8>>
where
    Q: quelt::Message + Default + PartialEq + std::fmt::Debug,
{
    assert!(!data.payloads.is_empty(), "{}: no payload", data.name);
    let mut encodings = Vec::new();
    for payload in &data.payloads {
        let message = Q::decode(&payload[..]).expect("quelt decodes the dataset");
        let encoded = message.encode_to_vec();
        assert_eq!(encoded.len(), message.encoded_len(), "{}", data.name);
        assert_eq!(Q::decode(&encoded[..]).unwrap(), message, "{}", data.name);
        encodings.push(encoded);
    }
    encodings
}

fn read_by_rust_protobuf<R>(data: &Dataset, encodings: &[Vec<u8>])
where
    R: protobuf::Message + PartialEq,
{
    for (payload, encoded) in data.payloads.iter().zip(encodings) {
        let theirs = R::parse_from_bytes(payload).expect("rust-protobuf decodes the dataset");
        assert_eq!(
            encoded.len(),
            theirs.compute_size() as usize,
            "{}",
            data.name
        );
        assert!(
            R::parse_from_bytes(encoded).unwrap() == theirs,
            "{}: rust-protobuf reads quelt's encoding as another message",
            data.name
        );
    }
}

#[test]
fn google_message1_proto3_reads_as_rust_protobuf_reads_it() {
    let data = quelt_bench::google_message1_proto3();
    let encodings = round_trip::<message1_proto3::GoogleMessage1>(&data);
    read_by_rust_protobuf::<benchmark_message1_proto3::GoogleMessage1>(&data, &encodings);
}

#[test]
fn proto2_datasets_encode_as_libprotobuf_wrote_them() {
    let data = quelt_bench::google_message1_proto2();
    let encodings = round_trip::<message1_proto2::GoogleMessage1>(&data);
    assert_eq!(encodings, data.payloads);
    read_by_rust_protobuf::<benchmark_message1_proto2::GoogleMessage1>(&data, &encodings);

    let data = quelt_bench::google_message2();
    assert_eq!(round_trip::<message2::GoogleMessage2>(&data), data.payloads);
}
