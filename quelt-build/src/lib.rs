//! quelt-build: Rust code for [quelt](https://docs.rs/quelt) from `.proto` files.
//!
//! In a build script:
//!
//! ```no_run
//! // build.rs
//! fn main() -> Result<(), quelt_build::Error> {
//!     quelt_build::compile_protos(&["proto/shop.proto"], &["proto"])
//! }
//! ```
//!
//! writes one file per protobuf package into `OUT_DIR` (`shop.rs` for `package shop;`, `_.rs`
//! for files without a package), which the crate includes where the package's module is:
//!
//! ```ignore
//! pub mod shop {
//!     quelt::include_proto!("shop");
//! }
//! ```
//!
//! Messages become structs deriving `quelt::Message`, enums `quelt::Enumeration` enums, oneofs
//! `quelt::Oneof` enums; nested types, enums and oneofs live in a module named after their
//! message in snake_case. References between packages are relative (`super::other::Type`), so
//! the modules of packages must nest as the package names do (`a.b` in `a::b`, beside `a.c` in
//! `a::c`); [`Config::include_file`] writes that module tree. References to
//! `.google.protobuf.*` name the crate `quelt_types`.
//!
//! Every message and enum implements `quelt::Name` (its protobuf name, package and type URL);
//! enums also have `as_str_name` and `from_str_name`, by the names in the `.proto` file.
//! Services are handed to a [`ServiceGenerator`] when [`Config::service_generator`] sets one,
//! and skipped with a warning otherwise. [`Config::file_descriptor_set_path`] and
//! [`Config::include_file_descriptor_set`] keep the descriptors.
//!
//! quelt-build runs protoc (found through the `PROTOC` environment variable, else on `PATH`)
//! for the descriptors and then the generator, which is C++ on libprotoc and compiled into this
//! crate: nothing beyond protoc and the protobuf development files is needed (Debian and
//! Ubuntu: `apt install protobuf-compiler libprotoc-dev`). The same generator is also a protoc
//! plugin, the binary `protoc-gen-quelt` of this crate.

mod generator;
mod protoc;
mod service;

use std::cell::RefCell;
use std::fmt;
use std::path::{Path, PathBuf};
use std::rc::Rc;

pub use service::{Comments, Method, Service, ServiceGenerator};

/// Generates code for `protos`, whose imports are looked up in `includes`, into `OUT_DIR`, with
/// the default [`Config`].
pub fn compile_protos(
    protos: &[impl AsRef<Path>],
    includes: &[impl AsRef<Path>],
) -> Result<(), Error> {
    Config::new().compile_protos(protos, includes)
}

/// A failure, with everything protoc or the generator said (files and lines included).
///
/// `Debug` shows the same text as `Display`, so that `fn main() -> Result<(), Error>` and
/// `unwrap` print the report readably.
pub struct Error {
    message: String,
}

impl Error {
    fn new(message: impl Into<String>) -> Error {
        Error {
            message: message.into(),
        }
    }
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.message)
    }
}

impl fmt::Debug for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.message)
    }
}

impl std::error::Error for Error {}

impl From<Error> for std::io::Error {
    fn from(error: Error) -> std::io::Error {
        std::io::Error::new(std::io::ErrorKind::Other, error.message)
    }
}

/// The generator's options, and where its output goes.
///
/// Paths that select elements are fully qualified protobuf names with a leading dot, matched
/// as prefixes on whole segments: `.pkg.Message.field`, `.pkg.Message`, `.pkg`, or `.` for
/// everything.
#[derive(Clone, Default)]
pub struct Config {
    out_dir: Option<PathBuf>,
    protoc: Option<PathBuf>,
    options: Vec<(&'static str, String)>,
    cargo: Option<bool>,
    file_descriptor_set_path: Option<PathBuf>,
    // Shared by clones: a generator may keep state across runs.
    service_generator: Option<Rc<RefCell<Box<dyn ServiceGenerator>>>>,
}

impl fmt::Debug for Config {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Config")
            .field("out_dir", &self.out_dir)
            .field("protoc", &self.protoc)
            .field("options", &self.options)
            .field("cargo", &self.cargo)
            .field("file_descriptor_set_path", &self.file_descriptor_set_path)
            .field("service_generator", &self.service_generator.is_some())
            .finish()
    }
}

impl Config {
    /// The defaults: `Vec<u8>` for bytes, `HashMap` for maps, unknown fields skipped, the
    /// well-known types from `quelt_types`.
    pub fn new() -> Config {
        Config::default()
    }

    /// Writes into `dir` instead of `OUT_DIR`.
    pub fn out_dir(&mut self, dir: impl Into<PathBuf>) -> &mut Config {
        self.out_dir = Some(dir.into());
        self
    }

    /// Runs this protoc instead of the one from `PROTOC` or `PATH`.
    pub fn protoc(&mut self, path: impl Into<PathBuf>) -> &mut Config {
        self.protoc = Some(path.into());
        self
    }

    /// Holds `bytes` fields under these paths in `quelt::bytes::Bytes` instead of `Vec<u8>`.
    /// Map values stay `Vec<u8>`.
    pub fn bytes<I, S>(&mut self, paths: I) -> &mut Config
    where
        I: IntoIterator<Item = S>,
        S: AsRef<str>,
    {
        self.paths("bytes", paths)
    }

    /// Generates `BTreeMap` instead of `HashMap` for map fields under these paths.
    pub fn btree_map<I, S>(&mut self, paths: I) -> &mut Config
    where
        I: IntoIterator<Item = S>,
        S: AsRef<str>,
    {
        self.paths("btree_map", paths)
    }

    /// Gives messages under these paths a field `unknown_fields: quelt::UnknownFields`, which
    /// keeps the fields that the schema does not know and writes them back.
    pub fn unknown_fields<I, S>(&mut self, paths: I) -> &mut Config
    where
        I: IntoIterator<Item = S>,
        S: AsRef<str>,
    {
        self.paths("unknown_fields", paths)
    }

    /// Writes `attribute` (a whole attribute, `#[derive(Eq, Hash)]`) in front of every
    /// message, enum and oneof enum under `path`.
    pub fn type_attribute(
        &mut self,
        path: impl AsRef<str>,
        attribute: impl AsRef<str>,
    ) -> &mut Config {
        self.pair("type_attribute", path.as_ref(), attribute.as_ref())
    }

    /// Writes `attribute` in front of every struct field and oneof variant under `path`.
    pub fn field_attribute(
        &mut self,
        path: impl AsRef<str>,
        attribute: impl AsRef<str>,
    ) -> &mut Config {
        self.pair("field_attribute", path.as_ref(), attribute.as_ref())
    }

    /// Does not generate the types under `proto_path` but names them under `rust_path`, an
    /// absolute path (`::other_crate::protos`): `.pkg.Msg` becomes `::other_crate::protos::Msg`
    /// when `proto_path` is `.pkg`.
    pub fn extern_path(
        &mut self,
        proto_path: impl AsRef<str>,
        rust_path: impl AsRef<str>,
    ) -> &mut Config {
        self.pair("extern_path", proto_path.as_ref(), rust_path.as_ref())
    }

    /// Generates the well-known types `.google.protobuf.*` instead of naming `quelt_types`.
    pub fn compile_well_known_types(&mut self) -> &mut Config {
        self.options
            .push(("compile_well_known_types", String::new()));
        self
    }

    /// Also writes a file `name` into the output directory that places every generated package
    /// in its module (`pub mod a { pub mod b { include!("a.b.rs"); } }`), to `include!` once.
    pub fn include_file(&mut self, name: impl AsRef<str>) -> &mut Config {
        self.options
            .push(("include_file", name.as_ref().to_owned()));
        self
    }

    /// Also writes the encoded `google.protobuf.FileDescriptorSet` of the compiled files to
    /// `path`: every file and its imports, comments included, as `protoc --include_imports
    /// --include_source_info --descriptor_set_out` writes it.
    pub fn file_descriptor_set_path(&mut self, path: impl Into<PathBuf>) -> &mut Config {
        self.file_descriptor_set_path = Some(path.into());
        self
    }

    /// Whether each package's module gets `pub const FILE_DESCRIPTOR_SET: &[u8]`, the encoded
    /// `google.protobuf.FileDescriptorSet` of the package's files and their imports (comments
    /// included), for gRPC reflection and other readers of descriptors; off by default. It
    /// decodes with `quelt_types::FileDescriptorSet`. Plugin option: `file_descriptor_set`.
    pub fn include_file_descriptor_set(&mut self, include: bool) -> &mut Config {
        self.options
            .retain(|(key, _)| *key != "file_descriptor_set");
        if include {
            self.options.push(("file_descriptor_set", String::new()));
        }
        self
    }

    /// Whether every generated message, oneof and enumeration also derives `quelt::Reflect`, with
    /// the exact protobuf names from the descriptors (package, nested names, field and JSON
    /// names, enum value names and aliases): what `quelt::json` and the other formats read;
    /// off by default. Plugin option: `json`.
    pub fn json(&mut self, json: bool) -> &mut Config {
        self.options.retain(|(key, _)| *key != "json");
        if json {
            self.options.push(("json", String::new()));
        }
        self
    }

    /// Hands every `service` to `generator`, whose code is appended to its package's file.
    /// Without one, services are skipped with a warning each.
    pub fn service_generator(&mut self, generator: Box<dyn ServiceGenerator>) -> &mut Config {
        self.service_generator = Some(Rc::new(RefCell::new(generator)));
        self
    }

    /// Whether to print `cargo:rerun-if-changed` and `cargo:warning` lines; by default when
    /// `OUT_DIR` is set, as it is for build scripts.
    pub fn emit_cargo_directives(&mut self, emit: bool) -> &mut Config {
        self.cargo = Some(emit);
        self
    }

    fn paths<I, S>(&mut self, key: &'static str, paths: I) -> &mut Config
    where
        I: IntoIterator<Item = S>,
        S: AsRef<str>,
    {
        for path in paths {
            self.options.push((key, path.as_ref().to_owned()));
        }
        self
    }

    fn pair(&mut self, key: &'static str, path: &str, value: &str) -> &mut Config {
        self.options.push((key, format!("{path}={value}")));
        self
    }

    /// The options as the generator reads them: `key=value` items joined by commas, with `\,`
    /// and `\\` for commas and backslashes inside values.
    fn parameter(&self) -> String {
        let services = self
            .service_generator
            .as_ref()
            .map(|_| ("services", String::new()));
        // One run compiles every file of the build: a type of a file outside it is a mistake
        // that the generator reports, not a path that fails to resolve in OUT_DIR.
        let check_imports = ("check_imports", String::new());
        let items: Vec<String> = self
            .options
            .iter()
            .chain(services.iter())
            .chain(std::iter::once(&check_imports))
            .map(|(key, value)| {
                let value = value.replace('\\', "\\\\").replace(',', "\\,");
                if value.is_empty() {
                    (*key).to_owned()
                } else {
                    format!("{key}={value}")
                }
            })
            .collect();
        items.join(",")
    }

    /// Generates code for `protos`, whose imports are looked up in `includes` (protoc's `-I`,
    /// the current directory when empty; protoc adds the directory of the well-known types
    /// itself).
    pub fn compile_protos(
        &self,
        protos: &[impl AsRef<Path>],
        includes: &[impl AsRef<Path>],
    ) -> Result<(), Error> {
        let protos: Vec<PathBuf> = protos.iter().map(|p| p.as_ref().to_owned()).collect();
        let mut includes: Vec<PathBuf> = includes.iter().map(|p| p.as_ref().to_owned()).collect();
        if includes.is_empty() {
            // What protoc itself does without `-I`.
            includes.push(PathBuf::from("."));
        }
        let out_dir = match &self.out_dir {
            Some(dir) => dir.clone(),
            None => std::env::var_os("OUT_DIR").map(PathBuf::from).ok_or_else(|| {
                Error::new("OUT_DIR is not set: call quelt-build from a build script, or set Config::out_dir")
            })?,
        };
        let cargo = self
            .cargo
            .unwrap_or_else(|| std::env::var_os("OUT_DIR").is_some());
        if cargo {
            // The inputs are named once the run has succeeded, with their imports, below: a
            // failed build script runs again anyway.
            println!("cargo:rerun-if-env-changed=PROTOC");
        }
        std::fs::create_dir_all(&out_dir)
            .map_err(|e| Error::new(format!("cannot create {}: {e}", out_dir.display())))?;

        let protoc = protoc::find(self.protoc.as_deref())?;
        let descriptors = protoc::descriptors(&protoc, &protos, &includes, &out_dir)?;
        let mut names = Vec::with_capacity(protos.len());
        for proto in &protos {
            names.push(protoc::import_name(proto, &includes).ok_or_else(|| {
                Error::new(format!(
                    "{} is in none of the include directories",
                    proto.display()
                ))
            })?);
        }
        let output = generator::generate(&descriptors.set, &names, &self.parameter())
            .map_err(|e| Error::new(protoc::on_disk(&e, &includes).trim_end()))?;

        if cargo {
            // Imports too; the well-known types that protoc finds by itself do not change.
            for source in output
                .sources
                .iter()
                .filter_map(|s| protoc::find_source(s, &includes))
            {
                println!("cargo:rerun-if-changed={}", source.display());
            }
            for warning in &descriptors.warnings {
                println!("cargo:warning={warning}");
            }
            for warning in &output.warnings {
                println!(
                    "cargo:warning={}",
                    protoc::on_disk(warning, &includes).trim_end()
                );
            }
        }
        for file in output.files {
            let mut content = file.content;
            if let Some(generator) = &self.service_generator {
                let services = service::parse(&file.services).map_err(Error::new)?;
                if !services.is_empty() {
                    let mut generator = generator.borrow_mut();
                    let mut buf = String::new();
                    for service in services {
                        generator.generate(service, &mut buf);
                    }
                    generator.finalize(&mut buf);
                    content.push(b'\n');
                    content.extend_from_slice(buf.as_bytes());
                }
            }
            write_if_changed(&out_dir.join(&file.name), &content)?;
        }
        if let Some(path) = &self.file_descriptor_set_path {
            write_if_changed(path, &descriptors.set)?;
        }
        Ok(())
    }
}

/// Leaves a file that already holds `content` untouched, so that nothing downstream rebuilds.
fn write_if_changed(path: &Path, content: &[u8]) -> Result<(), Error> {
    if std::fs::read(path).is_ok_and(|old| old == content) {
        return Ok(());
    }
    std::fs::write(path, content)
        .map_err(|e| Error::new(format!("cannot write {}: {e}", path.display())))
}

#[doc(hidden)]
pub fn plugin_main() -> i32 {
    generator::plugin_main()
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn options_escape_commas_and_backslashes() {
        let mut config = Config::new();
        config
            .bytes(["."])
            .type_attribute(".a.B", "#[derive(Eq, Hash)]")
            .field_attribute(".a.B.c", r#"#[doc = "\\"]"#)
            .compile_well_known_types();
        assert_eq!(
            config.parameter(),
            r#"bytes=.,type_attribute=.a.B=#[derive(Eq\, Hash)],field_attribute=.a.B.c=#[doc = "\\\\"],compile_well_known_types,check_imports"#
        );
    }
}
