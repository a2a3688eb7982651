//! A glob import of the crate leaves the prelude alone, and every type keeps a path.

use quelt_types::*;

#[test]
fn the_prelude_option_survives_a_glob_import() {
    // Were `google.protobuf.Option` glob-imported, `Option<i32>` would not compile here.
    let none: Option<i32> = None;
    assert_eq!(none.or(Some(1)), Some(1));

    let option = google_protobuf::Option {
        name: "deprecated".into(),
        value: Some(Any::from_msg(&BoolValue { value: true })),
    };
    let field = Field {
        options: vec![option.clone()],
        ..Field::default()
    };
    assert_eq!(field.options, [option]);
    assert_eq!(
        <google_protobuf::Option as quelt::Name>::FULL_NAME,
        "google.protobuf.Option"
    );
    // The nested modules and the compiler's types keep their paths.
    let _ = (
        value::Kind::BoolValue(true),
        compiler::CodeGeneratorRequest::default(),
    );
    let _ = google_protobuf::compiler::code_generator_response::Feature::None;
}
