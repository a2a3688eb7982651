//! The lengths of nested messages, measured once per encode.
//!
//! A nested message is written after its length, and that length is the sum of its own nested
//! messages' lengths: measured on demand, a message nested `d` deep is measured by every level
//! above it, `d` times. Instead an encode first measures the whole message once and records the
//! length of every nested message in the order in which it will be written (a message before
//! the messages nested in it), then writes it, taking each length from the record.

use alloc::vec::Vec;
use core::mem::MaybeUninit;

use bytes::BufMut;

use crate::Message;

/// Where the length of each nested message comes from: measured when it is needed
/// ([`OnDemand`]), or recorded by a measuring pass and replayed by the writing pass
/// ([`Lengths`]). The derived `Message` impls of messages with nested messages pass one down.
pub trait NestedLengths {
    /// The encoded length of `message`, nested in the message being measured.
    fn measure<M: Message>(&mut self, message: &M) -> usize;

    /// The length of `message`, nested in the message being written, as measured before.
    fn length<M: Message>(&mut self, message: &M) -> usize;
}

/// Every nested message measured when its length is needed, and nothing recorded: what
/// [`Message::encoded_len`] uses.
pub struct OnDemand;

impl NestedLengths for OnDemand {
    #[inline]
    fn measure<M: Message>(&mut self, message: &M) -> usize {
        message.encoded_len()
    }

    #[inline]
    fn length<M: Message>(&mut self, message: &M) -> usize {
        message.encoded_len()
    }
}

/// How many lengths are kept without an allocation: deeper or wider nesting spills to the heap.
const INLINE: usize = 16;

/// The lengths of the nested messages of one message, in the order in which they are written.
pub struct Lengths {
    /// The first slots; those below `recorded` are initialised. Left uninitialised up front,
    /// since most encodes use few or none of them.
    inline: [MaybeUninit<usize>; INLINE],
    spilled: Vec<usize>,
    recorded: usize,
    replayed: usize,
}

impl Lengths {
    /// An empty record.
    #[inline]
    pub fn new() -> Self {
        Lengths {
            inline: [MaybeUninit::uninit(); INLINE],
            spilled: Vec::new(),
            recorded: 0,
            replayed: 0,
        }
    }

    /// Takes the next slot, holding 0 until it is set.
    #[inline]
    fn reserve(&mut self) -> usize {
        let slot = self.recorded;
        match self.inline.get_mut(slot) {
            Some(place) => *place = MaybeUninit::new(0),
            None => self.spilled.push(0),
        }
        self.recorded += 1;
        slot
    }

    #[inline]
    fn set(&mut self, slot: usize, len: usize) {
        match self.inline.get_mut(slot) {
            Some(place) => *place = MaybeUninit::new(len),
            None => self.spilled[slot - INLINE] = len,
        }
    }
}

impl Default for Lengths {
    fn default() -> Self {
        Lengths::new()
    }
}

impl NestedLengths for Lengths {
    /// Takes the next slot before measuring `message`, whose own nested messages take the
    /// slots after it.
    #[inline]
    fn measure<M: Message>(&mut self, message: &M) -> usize {
        let slot = self.reserve();
        let len = message.encoded_len_with(self);
        self.set(slot, len);
        len
    }

    /// The next recorded length; `message` is measured again only if the record has run out,
    /// which a `Message` impl whose writing does not follow its measuring could cause.
    #[inline]
    fn length<M: Message>(&mut self, message: &M) -> usize {
        let slot = self.replayed;
        if slot >= self.recorded {
            return message.encoded_len();
        }
        self.replayed += 1;
        match self.inline.get(slot) {
            // SAFETY: every slot below `recorded` was initialised when it was reserved.
            Some(len) => unsafe { len.assume_init() },
            None => self.spilled[slot - INLINE],
        }
    }
}

/// Measures `message` once, recording its nested messages' lengths, and writes it with them:
/// the derived `encode_raw` of a message with nested messages.
#[inline]
pub fn encode_measured<M: Message, B: BufMut>(message: &M, buf: &mut B) {
    let mut lengths = Lengths::new();
    message.encoded_len_with(&mut lengths);
    message.encode_raw_with(buf, &mut lengths);
}
