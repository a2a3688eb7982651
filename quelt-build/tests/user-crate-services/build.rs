//! A small service generator: a blocking trait per service, one method per RPC (a stream is a
//! `Vec`), and a function that serves encoded requests by method path.

use std::fmt::Write;

use quelt_build::{Config, Service, ServiceGenerator};

struct Traits;

impl ServiceGenerator for Traits {
    fn generate(&mut self, service: Service, buf: &mut String) {
        let full_name = format!("{}.{}", service.package, service.proto_name);
        buf.push_str(&service.comments.doc_comment(0));
        writeln!(buf, "pub trait {} {{", service.name).unwrap();
        for m in &service.methods {
            let wrap = |ty: &str, stream| {
                if stream {
                    format!("::std::vec::Vec<{ty}>")
                } else {
                    ty.to_owned()
                }
            };
            buf.push_str(&m.comments.doc_comment(4));
            if m.deprecated {
                buf.push_str("    #[deprecated]\n");
            }
            writeln!(
                buf,
                "    fn {}(&self, request: {}) -> {};",
                m.name,
                wrap(&m.input_type, m.client_streaming),
                wrap(&m.output_type, m.server_streaming)
            )
            .unwrap();
        }
        buf.push_str("}\n\n");

        writeln!(
            buf,
            "/// Serves `/{full_name}/METHOD` for encoded requests (one per element of a stream).\n\
             #[allow(deprecated)]\n\
             pub fn serve_{}(service: &impl {}, path: &str, requests: &[&[u8]]) -> \
             ::std::option::Option<::std::vec::Vec<::std::vec::Vec<u8>>> {{\n    \
             use ::quelt::Message;\n    \
             match path {{",
            service.name.to_lowercase(),
            service.name
        )
        .unwrap();
        for m in &service.methods {
            let decode = format!("<{}>::decode(*r).ok()", m.input_type);
            let request = if m.client_streaming {
                format!("requests.iter().map(|r| {decode}).collect::<::std::option::Option<_>>()?")
            } else {
                format!("{{ let [r] = requests else {{ return None }}; {decode}? }}")
            };
            let encode = if m.server_streaming {
                "response.iter().map(|m| m.encode_to_vec()).collect()"
            } else {
                "vec![response.encode_to_vec()]"
            };
            writeln!(
                buf,
                "        \"/{full_name}/{}\" => {{ let response = service.{}({request}); Some({encode}) }}",
                m.proto_name, m.name
            )
            .unwrap();
        }
        buf.push_str("        _ => None,\n    }\n}\n");
    }
}

fn main() -> Result<(), quelt_build::Error> {
    Config::new()
        .service_generator(Box::new(Traits))
        .include_file("protos.rs")
        .compile_protos(&["proto/counter/v1/counter.proto", "proto/common/id.proto"], &["proto"])
}
