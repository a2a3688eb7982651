//! quelt-types is checked in as the generator makes it of the installed well-known types:
//! `QUELT_UPDATE_TYPES=1 cargo test -p quelt-codegen-tests --test types_in_sync` rewrites it.

use std::path::Path;

#[test]
fn quelt_types_is_what_the_generator_makes_of_the_installed_files() {
    let generated = Path::new(env!("OUT_DIR")).join("installed");
    let checked_in = Path::new(env!("CARGO_MANIFEST_DIR")).join("../quelt-types/src/generated");
    let update = std::env::var_os("QUELT_UPDATE_TYPES").is_some_and(|v| v == "1");
    for name in ["google.protobuf.rs", "google.protobuf.compiler.rs"] {
        let fresh = std::fs::read_to_string(generated.join(name)).expect("generated file");
        let path = checked_in.join(name);
        if update {
            std::fs::write(&path, &fresh).expect("write quelt-types");
            continue;
        }
        let old = std::fs::read_to_string(&path).expect("checked-in file");
        assert!(
            old == fresh,
            "{} is not what the generator makes; QUELT_UPDATE_TYPES=1 cargo test -p \
             quelt-codegen-tests --test types_in_sync rewrites it",
            path.display()
        );
    }
}
