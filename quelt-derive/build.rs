//! Compiles the C++ derivation engine into the proc-macro crate.

use std::path::{Path, PathBuf};

fn sources(dir: &Path, out: &mut Vec<PathBuf>) {
    let mut entries: Vec<_> = std::fs::read_dir(dir)
        .unwrap_or_else(|e| panic!("cannot read {}: {e}", dir.display()))
        .map(|entry| entry.expect("directory entry").path())
        .collect();
    entries.sort();
    for path in entries {
        if path.is_dir() {
            sources(&path, out);
        } else if path.extension().is_some_and(|ext| ext == "cc") {
            out.push(path);
        }
    }
}

fn main() {
    let engine = Path::new("engine");
    let mut files = Vec::new();
    sources(&engine.join("src"), &mut files);

    let mut build = cc::Build::new();
    build
        .cpp(true)
        .std_flag()
        .include(engine.join("include"))
        .include(engine.join("src"))
        .warnings(false)
        .files(&files);
    build.compile("quelt_engine");

    println!("cargo:rerun-if-changed=engine/src");
    println!("cargo:rerun-if-changed=engine/include");
}

trait StdFlag {
    fn std_flag(&mut self) -> &mut Self;
}

impl StdFlag for cc::Build {
    /// C++20, spelled the way the compiler in use understands it.
    fn std_flag(&mut self) -> &mut Self {
        if self.get_compiler().is_like_msvc() {
            self.flag("/std:c++20").flag("/EHsc")
        } else {
            self.flag("-std=c++20")
        }
    }
}
