//! No allocation larger than the input justifies: a length prefix is checked against the
//! input before anything is allocated for it.
//!
//! This binary counts allocations with its own global allocator, so it holds this one test
//! alone.

mod common;

use std::alloc::{GlobalAlloc, Layout, System};
use std::sync::atomic::{AtomicUsize, Ordering};

use quelt::bytes::Bytes;
use quelt::{encoding, Message, UnknownFields};

use common::{hex, Nested, Repeated, Scalars};

struct Recording;

static LARGEST: AtomicUsize = AtomicUsize::new(0);

unsafe impl GlobalAlloc for Recording {
    unsafe fn alloc(&self, layout: Layout) -> *mut u8 {
        LARGEST.fetch_max(layout.size(), Ordering::Relaxed);
        System.alloc(layout)
    }

    unsafe fn dealloc(&self, ptr: *mut u8, layout: Layout) {
        System.dealloc(ptr, layout)
    }

    unsafe fn realloc(&self, ptr: *mut u8, layout: Layout, new_size: usize) -> *mut u8 {
        LARGEST.fetch_max(new_size, Ordering::Relaxed);
        System.realloc(ptr, layout, new_size)
    }
}

#[global_allocator]
static ALLOCATOR: Recording = Recording;

/// The largest single allocation made while `decode` runs.
fn largest_allocation(decode: impl FnOnce()) -> usize {
    LARGEST.store(0, Ordering::Relaxed);
    decode();
    LARGEST.load(Ordering::Relaxed)
}

#[test]
fn length_prefixes_never_size_an_allocation_beyond_the_input() {
    // Each input announces about 4 GiB and holds a few bytes.
    let inputs = [
        "72 ff ff ff ff 0f 61 62",             // string
        "7a ff ff ff ff 0f 61 62",             // bytes
        "0a ff ff ff ff 0f 00",                // nested message
        "1a ff ff ff ff 0f 01 02 03",          // packed varints
        "4a fc ff ff ff 0f 00 00 00 00",       // packed fixed32
        "72 ff ff ff ff 0f ff",                // string, invalid too
        "1a ff ff ff ff 0f 0a ff ff ff ff 0f", // map entry, and its key
        "a2 06 ff ff ff ff 0f 00",             // unknown field
    ];
    for input in inputs {
        let bytes = hex(input);
        let shared = Bytes::from(bytes.clone());
        let largest = largest_allocation(|| {
            assert!(Scalars::decode(bytes.as_slice()).is_err());
            assert!(Repeated::decode(bytes.as_slice()).is_err());
            assert!(Nested::decode(bytes.as_slice()).is_err());
            assert!(Repeated::decode(shared.clone()).is_err());
            // Kept instead of skipped: the key has been read, the rest is the field.
            let mut unknown = UnknownFields::new();
            let (tag, wire_type) = encoding::decode_key(&mut &bytes[..]).unwrap();
            let ctx = encoding::DecodeContext::default();
            let mut value = &bytes[encoding::key_len(tag)..];
            assert!(unknown
                .merge_field(tag, wire_type, &mut value, ctx)
                .is_err());
        });
        assert!(largest < 1024, "{}: allocated {} bytes", input, largest);
    }

    // A packed run reserves room for exactly the values it holds.
    let mut run = hex("1a e8 07");
    run.extend(std::iter::repeat(0x01).take(1000));
    let largest = largest_allocation(|| {
        let decoded = Repeated::decode(run.as_slice()).unwrap();
        assert_eq!(decoded.r_int32.len(), 1000);
    });
    assert!(largest <= 1000 * 4 + 1024, "allocated {} bytes", largest);
}
