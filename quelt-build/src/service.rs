//! Services for a user's code generator: the model the C++ generator hands over, and the trait.

/// Writes Rust code for protobuf services, given to
/// [`Config::service_generator`](crate::Config::service_generator). Its code is appended to the
/// generated file of the service's package, so it names the package's types as
/// [`Method::input_type`] does.
///
/// A generator that writes a trait per service, a method per RPC, here handed by hand what
/// quelt-build hands it for `service Greeter { rpc SayHello(HelloRequest) returns
/// (HelloReply); }` in `package hello;`:
///
/// ```
/// use quelt_build::{Comments, Method, Service, ServiceGenerator};
///
/// struct Traits;
///
/// impl ServiceGenerator for Traits {
///     fn generate(&mut self, service: Service, buf: &mut String) {
///         buf.push_str(&service.comments.doc_comment(0));
///         buf.push_str(&format!("pub trait {} {{\n", service.name));
///         for m in &service.methods {
///             buf.push_str(&m.comments.doc_comment(4));
///             buf.push_str(&format!(
///                 "    fn {}(&self, request: {}) -> {};\n",
///                 m.name, m.input_type, m.output_type
///             ));
///         }
///         buf.push_str("}\n");
///     }
/// }
///
/// let say_hello = Method {
///     name: "say_hello".into(),
///     proto_name: "SayHello".into(),
///     comments: Comments { doc: vec![" Greets.".into()], ..Comments::default() },
///     input_type: "HelloRequest".into(),
///     output_type: "HelloReply".into(),
///     input_proto_type: ".hello.HelloRequest".into(),
///     output_proto_type: ".hello.HelloReply".into(),
///     client_streaming: false,
///     server_streaming: false,
///     deprecated: false,
///     options: Vec::new(),
/// };
/// let greeter = Service {
///     name: "Greeter".into(),
///     proto_name: "Greeter".into(),
///     package: "hello".into(),
///     comments: Comments::default(),
///     methods: vec![say_hello],
///     deprecated: false,
///     options: Vec::new(),
/// };
/// let mut buf = String::new();
/// Traits.generate(greeter, &mut buf);
/// assert_eq!(
///     buf,
///     "pub trait Greeter {\n    /// Greets.\n    \
///      fn say_hello(&self, request: HelloRequest) -> HelloReply;\n}\n"
/// );
/// ```
pub trait ServiceGenerator {
    /// Appends the code for `service` to `buf`; called for each service of a package in
    /// declaration order (the package's files in name order).
    fn generate(&mut self, service: Service, buf: &mut String);

    /// Appends what the services of one package share, after the last of them; not called for
    /// a package without services.
    fn finalize(&mut self, _buf: &mut String) {}
}

/// A `service` of a `.proto` file, as a [`ServiceGenerator`] gets it.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Service {
    /// The Rust identifier, UpperCamelCase: `Greeter`. Unique among the package's services and
    /// types, since a generator's code shares the package's module with them: a name taken
    /// before (services come after the types, in declaration order) gets a trailing `_`
    /// (`service greeter` after `service Greeter` is `Greeter_`).
    pub name: String,
    /// The name in the `.proto` file.
    pub proto_name: String,
    /// The protobuf package, empty for a file without one.
    pub package: String,
    /// Its comments.
    pub comments: Comments,
    /// The RPCs, in declaration order.
    pub methods: Vec<Method>,
    /// The service's `deprecated` option.
    pub deprecated: bool,
    /// The encoded `google.protobuf.ServiceOptions` (`quelt_types::ServiceOptions` decodes it).
    pub options: Vec<u8>,
}

/// An `rpc` of a service.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Method {
    /// The Rust identifier, snake_case, keywords raw: `say_hello`, `r#type` (`self_` for the
    /// keywords that cannot be raw). Unique in its service: a name that an earlier method has
    /// gets a trailing `_`, in declaration order (`GetFoo` and then `get_foo` are `get_foo` and
    /// `get_foo_`).
    pub name: String,
    /// The name in the `.proto` file: `SayHello`.
    pub proto_name: String,
    /// Its comments.
    pub comments: Comments,
    /// The request type as the code of the package's module names it: `HelloRequest`,
    /// `super::common::Id`, `::quelt_types::Empty`.
    pub input_type: String,
    /// The response type, named so too.
    pub output_type: String,
    /// The request type's fully qualified protobuf name: `.acme.v1.HelloRequest`.
    pub input_proto_type: String,
    /// The response type's fully qualified protobuf name.
    pub output_proto_type: String,
    /// Whether the client sends a stream of requests.
    pub client_streaming: bool,
    /// Whether the server answers with a stream of responses.
    pub server_streaming: bool,
    /// The method's `deprecated` option.
    pub deprecated: bool,
    /// The encoded `google.protobuf.MethodOptions` (`quelt_types::MethodOptions` decodes it).
    pub options: Vec<u8>,
}

/// The comments of a service or method as protoc keeps them: each a list of lines without the
/// `//` markers (a line usually begins with a space).
#[derive(Clone, Debug, Default, PartialEq, Eq)]
pub struct Comments {
    /// The comments before the element that a blank line separates from it.
    pub leading_detached: Vec<Vec<String>>,
    /// The comment just before the element.
    pub leading: Vec<String>,
    /// The comment after it, on its line or the next.
    pub trailing: Vec<String>,
    /// The leading and trailing comment as the generated types' documentation says them: the
    /// lines to follow `///`, with code blocks marked `text` so that they are no doctests.
    pub doc: Vec<String>,
}

impl Comments {
    /// `doc` as doc comment lines, each indented by `indent` spaces and ending in a newline.
    ///
    /// ```
    /// let comments = quelt_build::Comments {
    ///     doc: vec![" Adds to a count.".into(), "".into(), " Answers the total.".into()],
    ///     ..Default::default()
    /// };
    /// assert_eq!(
    ///     comments.doc_comment(4),
    ///     "    /// Adds to a count.\n    ///\n    /// Answers the total.\n"
    /// );
    /// ```
    pub fn doc_comment(&self, indent: usize) -> String {
        let mut out = String::new();
        for line in &self.doc {
            out.extend(std::iter::repeat(' ').take(indent));
            out.push_str("///");
            out.push_str(line);
            out.push('\n');
        }
        out
    }
}

/// Reads the records of the C++ generator (generator/src/plugin/service_records.h).
pub(crate) fn parse(records: &str) -> Result<Vec<Service>, String> {
    let mut services: Vec<Service> = Vec::new();
    for line in records.lines() {
        let mut fields = line.split('\t').map(unescape);
        let kind = fields.next().unwrap_or_default();
        let mut next = || {
            fields
                .next()
                .ok_or_else(|| format!("short record {line:?}"))
        };
        if kind == "service" {
            services.push(Service {
                name: next()?,
                proto_name: next()?,
                package: next()?,
                deprecated: next()? == "1",
                options: hex(&next()?)?,
                comments: Comments::default(),
                methods: Vec::new(),
            });
            services.last_mut().unwrap().comments = comments(&mut fields);
        } else if kind == "method" {
            let service = services
                .last_mut()
                .ok_or_else(|| format!("a method before any service: {line:?}"))?;
            let mut method = Method {
                name: next()?,
                proto_name: next()?,
                input_type: next()?,
                output_type: next()?,
                input_proto_type: next()?,
                output_proto_type: next()?,
                client_streaming: next()? == "1",
                server_streaming: next()? == "1",
                deprecated: next()? == "1",
                options: hex(&next()?)?,
                comments: Comments::default(),
            };
            method.comments = comments(&mut fields);
            service.methods.push(method);
        } else {
            return Err(format!("unknown record {line:?}"));
        }
    }
    Ok(services)
}

fn comments(fields: &mut impl Iterator<Item = String>) -> Comments {
    let lines = |text: String| -> Vec<String> {
        if text.is_empty() {
            Vec::new()
        } else {
            text.trim_end_matches('\n')
                .split('\n')
                .map(str::to_owned)
                .collect()
        }
    };
    let leading = lines(fields.next().unwrap_or_default());
    let trailing = lines(fields.next().unwrap_or_default());
    let doc = fields.next().unwrap_or_default();
    let doc = if doc.is_empty() {
        Vec::new()
    } else {
        doc.split('\n').map(str::to_owned).collect()
    };
    Comments {
        leading_detached: fields.map(lines).collect(),
        leading,
        trailing,
        doc,
    }
}

fn unescape(field: &str) -> String {
    let mut out = String::with_capacity(field.len());
    let mut chars = field.chars();
    while let Some(c) = chars.next() {
        if c != '\\' {
            out.push(c);
            continue;
        }
        match chars.next() {
            Some('t') => out.push('\t'),
            Some('n') => out.push('\n'),
            Some(other) => out.push(other),
            None => out.push('\\'),
        }
    }
    out
}

fn hex(text: &str) -> Result<Vec<u8>, String> {
    (0..text.len())
        .step_by(2)
        .map(|i| {
            text.get(i..i + 2)
                .and_then(|pair| u8::from_str_radix(pair, 16).ok())
                .ok_or_else(|| format!("invalid options {text:?}"))
        })
        .collect()
}
