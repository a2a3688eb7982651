//! The testee of Google's protobuf conformance suite: the runner writes requests to its
//! standard input and reads the answers from its standard output, each a 4-byte
//! little-endian length and a serialized message. Every message involved, the protocol's
//! included, is declared with quelt's derives.
//!
//! Binary protobuf is parsed and written back; JSON and text format are answered `skipped`.

// Variants are named as in the .proto files, prefixes and all.
#![allow(clippy::enum_variant_names)]

mod proto2;
mod proto3;
mod protocol;
mod well_known;

use std::io::{self, Read, Write};
use std::process::ExitCode;

use quelt::Message;

use protocol::conformance_request::Payload;
use protocol::conformance_response::Result as Outcome;
use protocol::{ConformanceRequest, ConformanceResponse, FailureSet, WireFormat};

/// Parses `payload` as `M` and writes it back.
fn round_trip<M: Message + Default>(payload: &[u8]) -> Outcome {
    match M::decode(payload) {
        Ok(message) => Outcome::ProtobufPayload(message.encode_to_vec()),
        Err(error) => Outcome::ParseError(error.to_string()),
    }
}

fn answer(request: &ConformanceRequest) -> Outcome {
    let payload = match &request.payload {
        Some(Payload::ProtobufPayload(bytes)) => bytes,
        Some(Payload::JsonPayload(_)) => return Outcome::Skipped("JSON input".into()),
        Some(Payload::TextPayload(_)) => return Outcome::Skipped("text format input".into()),
        Some(Payload::JspbPayload(_)) => return Outcome::Skipped("JSPB input".into()),
        None => return Outcome::RuntimeError("request without a payload".into()),
    };
    match WireFormat::from_i32(request.requested_output_format) {
        Some(WireFormat::Protobuf) => {}
        Some(WireFormat::Json) => return Outcome::Skipped("JSON output".into()),
        Some(WireFormat::TextFormat) => return Outcome::Skipped("text format output".into()),
        Some(WireFormat::Jspb) => return Outcome::Skipped("JSPB output".into()),
        Some(WireFormat::Unspecified) | None => {
            return Outcome::RuntimeError("unspecified output format".into())
        }
    }
    match request.message_type.as_str() {
        // The first request: no test is expected to fail.
        "conformance.FailureSet" => Outcome::ProtobufPayload(FailureSet::default().encode_to_vec()),
        "protobuf_test_messages.proto3.TestAllTypesProto3" => {
            round_trip::<proto3::TestAllTypesProto3>(payload)
        }
        "protobuf_test_messages.proto2.TestAllTypesProto2" => {
            round_trip::<proto2::TestAllTypesProto2>(payload)
        }
        other => Outcome::RuntimeError(format!("unknown message type {}", other)),
    }
}

/// Reads one length-prefixed request; `None` at the end of input.
fn read_request(input: &mut impl Read) -> io::Result<Option<Vec<u8>>> {
    let mut len = [0u8; 4];
    match input.read_exact(&mut len) {
        Ok(()) => {}
        Err(error) if error.kind() == io::ErrorKind::UnexpectedEof => return Ok(None),
        Err(error) => return Err(error),
    }
    // Grown as the bytes arrive, not sized by the prefix.
    let len = u64::from(u32::from_le_bytes(len));
    let mut request = Vec::new();
    input.take(len).read_to_end(&mut request)?;
    if request.len() as u64 != len {
        return Err(io::Error::new(
            io::ErrorKind::UnexpectedEof,
            "request cut short",
        ));
    }
    Ok(Some(request))
}

fn serve(input: &mut impl Read, output: &mut impl Write) -> io::Result<()> {
    while let Some(bytes) = read_request(input)? {
        let result = match ConformanceRequest::decode(bytes.as_slice()) {
            Ok(request) => answer(&request),
            Err(error) => Outcome::RuntimeError(format!("request does not parse: {}", error)),
        };
        let response = ConformanceResponse {
            result: Some(result),
            ..ConformanceResponse::default()
        }
        .encode_to_vec();
        let len = u32::try_from(response.len())
            .map_err(|_| io::Error::new(io::ErrorKind::InvalidData, "response too long"))?;
        output.write_all(&len.to_le_bytes())?;
        output.write_all(&response)?;
        output.flush()?;
    }
    Ok(())
}

fn main() -> ExitCode {
    match serve(&mut io::stdin().lock(), &mut io::stdout().lock()) {
        Ok(()) => ExitCode::SUCCESS,
        Err(error) => {
            eprintln!("conformance-testee: {}", error);
            ExitCode::FAILURE
        }
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    fn request(payload: Payload, output: WireFormat, message_type: &str) -> ConformanceRequest {
        ConformanceRequest {
            payload: Some(payload),
            requested_output_format: output as i32,
            message_type: message_type.into(),
            ..ConformanceRequest::default()
        }
    }

    const PROTO3: &str = "protobuf_test_messages.proto3.TestAllTypesProto3";

    /// `recursive_message` nested `depth` times.
    fn nested(depth: usize) -> Vec<u8> {
        let mut message = proto3::TestAllTypesProto3::default();
        for _ in 0..depth {
            message = proto3::TestAllTypesProto3 {
                recursive_message: Some(Box::new(message)),
                ..Default::default()
            };
        }
        message.encode_to_vec()
    }

    #[test]
    fn answers_by_payload_output_and_type() {
        let binary = |bytes: &[u8], message_type: &str| {
            answer(&request(
                Payload::ProtobufPayload(bytes.to_vec()),
                WireFormat::Protobuf,
                message_type,
            ))
        };
        assert!(binary(&[], "conformance.FailureSet") == Outcome::ProtobufPayload(vec![]));
        // An unknown field comes back; a field cut short is a parse error.
        let kept = [0xa8, 0x1f, 0x01];
        assert!(binary(&kept, PROTO3) == Outcome::ProtobufPayload(kept.to_vec()));
        assert!(matches!(binary(&[0x08], PROTO3), Outcome::ParseError(_)));
        assert!(matches!(binary(&[], "x.Y"), Outcome::RuntimeError(_)));

        let json = request(
            Payload::JsonPayload("{}".into()),
            WireFormat::Protobuf,
            PROTO3,
        );
        assert!(matches!(answer(&json), Outcome::Skipped(_)));
        let to_text = request(
            Payload::ProtobufPayload(vec![]),
            WireFormat::TextFormat,
            PROTO3,
        );
        assert!(matches!(answer(&to_text), Outcome::Skipped(_)));
    }

    #[test]
    fn the_deepest_nesting_decodes_and_one_more_level_is_refused() {
        let deepest = nested(100);
        let answer = round_trip::<proto3::TestAllTypesProto3>(&deepest);
        assert!(answer == Outcome::ProtobufPayload(deepest));
        let too_deep = round_trip::<proto3::TestAllTypesProto3>(&nested(101));
        assert!(matches!(too_deep, Outcome::ParseError(_)));
    }

    #[test]
    fn the_protocol_is_served_until_the_input_ends() {
        let mut input = Vec::new();
        for message_type in ["conformance.FailureSet", PROTO3] {
            let bytes = request(
                Payload::ProtobufPayload(vec![]),
                WireFormat::Protobuf,
                message_type,
            )
            .encode_to_vec();
            input.extend((bytes.len() as u32).to_le_bytes());
            input.extend(bytes);
        }
        let mut output = Vec::new();
        serve(&mut input.as_slice(), &mut output).unwrap();
        // Two empty payloads: a 4-byte length and `1a 00` each.
        assert_eq!(output, [2, 0, 0, 0, 0x1a, 0, 2, 0, 0, 0, 0x1a, 0]);
        // A request cut short is an error, not an answer.
        let error = serve(&mut &input[..input.len() - 1], &mut Vec::new()).unwrap_err();
        assert_eq!(error.kind(), io::ErrorKind::UnexpectedEof);
    }
}
