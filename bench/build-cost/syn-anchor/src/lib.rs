//! Derives an empty inherent impl: enough to pull in syn's `DeriveInput` parser and `quote!`.

use proc_macro::TokenStream;
use quote::quote;
use syn::{parse_macro_input, DeriveInput};

#[proc_macro_derive(Anchor)]
pub fn anchor(input: TokenStream) -> TokenStream {
    let input = parse_macro_input!(input as DeriveInput);
    let name = &input.ident;
    let (impl_generics, ty_generics, where_clause) = input.generics.split_for_impl();
    quote!(impl #impl_generics #name #ty_generics #where_clause {}).into()
}
