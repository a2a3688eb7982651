// A oneof field must list exactly the tags of its enum's variants: a tag left out would be
// skipped on decoding, losing the value without an error. The enum must derive `Oneof`. An enum
// named with the message's own parameters has its tags compared as types.
#[derive(Clone, PartialEq, quelt::Oneof)]
enum Shape {
    #[quelt(float, tag = "5")]
    Circle(f32),
    #[quelt(float, tag = "6")]
    Square(f32),
    #[quelt(float, tag = "8")]
    Hexagon(f32),
}

#[derive(Clone, PartialEq, quelt::Oneof)]
enum Either<T: quelt::Message + Default + std::fmt::Debug> {
    #[quelt(message, tag = "1")]
    Left(T),
    #[quelt(int32, tag = "2")]
    Right(i32),
}

#[derive(Clone, PartialEq, quelt::Message)]
struct Empty {}

#[derive(Clone, Debug, PartialEq)]
enum NotDerived {
    A(i32),
}

#[derive(Clone, Debug, PartialEq)]
enum NotDerivedEither<T> {
    A(T),
}

#[derive(Clone, PartialEq, quelt::Message)]
struct LeftOut {
    #[quelt(oneof = "Shape", tags = "6, 5")]
    shape: Option<Shape>,
}

#[derive(Clone, PartialEq, quelt::Message)]
struct NotAVariant {
    #[quelt(oneof = "Shape", tags = "1, 5, 6, 8, 9")]
    shape: Option<Shape>,
}

#[derive(Clone, PartialEq, quelt::Message)]
struct Both(#[quelt(oneof = "Shape", tags = "10, 5, 6")] Option<Shape>);

#[derive(Clone, PartialEq, quelt::Message)]
struct Generic {
    #[quelt(oneof = "Either<Empty>", tags = "1")]
    either: Option<Either<Empty>>,
}

#[derive(Clone, PartialEq, quelt::Message)]
struct GenericMessage<T: quelt::Message + Default + std::fmt::Debug> {
    #[quelt(oneof = "NotDerived", tags = "1")]
    not_derived: Option<NotDerived>,
    #[quelt(oneof = "Either<T>", tags = "2, 3")]
    either: Option<Either<T>>,
    #[quelt(oneof = "NotDerivedEither<T>", tags = "4")]
    not_derived_either: Option<NotDerivedEither<T>>,
}

fn main() {}
