//! Compiles the C++ generator (generator/src) against the system's libprotoc and libprotobuf.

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
    let generator = Path::new("generator");
    let mut files = Vec::new();
    sources(&generator.join("src"), &mut files);

    // pkg-config knows where libprotobuf is; without it, the compiler's defaults must do.
    let protobuf = pkg_config::Config::new()
        .atleast_version("3.12")
        .cargo_metadata(false)
        .probe("protobuf")
        .ok();

    let mut build = cc::Build::new();
    build
        .cpp(true)
        .include(generator.join("include"))
        .include(generator.join("src"))
        .warnings(false)
        .files(&files);
    if build.get_compiler().is_like_msvc() {
        build.flag("/std:c++20").flag("/EHsc");
    } else {
        build.flag("-std=c++20");
    }
    if let Some(lib) = &protobuf {
        for dir in &lib.include_paths {
            build.include(dir);
        }
    }
    build.compile("quelt_generator");

    if let Some(lib) = &protobuf {
        for dir in &lib.link_paths {
            println!("cargo:rustc-link-search=native={}", dir.display());
        }
    }
    println!("cargo:rustc-link-lib=protoc");
    println!("cargo:rustc-link-lib=protobuf");
    if !build.get_compiler().is_like_msvc() {
        println!("cargo:rustc-link-lib=pthread");
    }
    println!("cargo:rerun-if-changed=generator/src");
    println!("cargo:rerun-if-changed=generator/include");
}
