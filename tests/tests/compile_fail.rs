//! Declarations the derives must refuse, checked through the real compiler: each case's
//! `.stderr` holds the exact report rustc shows.

#[test]
fn compile_fail() {
    let t = trybuild::TestCases::new();
    t.compile_fail("tests/ui/**/*.rs");
}
