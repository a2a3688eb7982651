//! A client of the jobserver cargo hands its build scripts (`CARGO_MAKEFLAGS`), so that a second
//! compiler runs on a job cargo has not given to another crate. A token is one byte read from the
//! jobserver's pipe and written back when the job is done; the build script's own job needs none.
//!
//! Written out here rather than taken from the `jobserver` crate: a build dependency would be
//! compiled, on the critical path, by every clean build of every user. Only what never blocks is
//! used: the pipe is opened afresh (`/proc/self/fd/N` on Linux, or a named fifo) without
//! blocking, so cargo's own end of it keeps its mode. Where that cannot be done, there is no
//! client and the caller decides alone.

use std::fs::File;
use std::io::{Read, Write};

pub struct Jobserver {
    read: File,
    write: File,
}

/// A job taken from the jobserver, given back when dropped.
pub struct Token<'a> {
    server: &'a Jobserver,
    byte: u8,
}

impl Jobserver {
    /// The jobserver cargo named in `CARGO_MAKEFLAGS`, if it can be read without blocking.
    pub fn from_env() -> Option<Jobserver> {
        let flags = std::env::var("CARGO_MAKEFLAGS").ok()?;
        let auth = flags.split_whitespace().rev().find_map(|word| {
            word.strip_prefix("--jobserver-auth=")
                .or_else(|| word.strip_prefix("--jobserver-fds="))
        })?;
        let (read, write) = match auth.strip_prefix("fifo:") {
            Some(path) => (path.to_string(), path.to_string()),
            None => {
                let (read, write) = auth.split_once(',')?;
                (descriptor(read)?, descriptor(write)?)
            }
        };
        Some(Jobserver {
            read: open(&read, false)?,
            write: open(&write, true)?,
        })
    }

    /// A token if one is free now.
    pub fn try_acquire(&self) -> Option<Token<'_>> {
        let mut byte = [0];
        match (&self.read).read(&mut byte) {
            Ok(1) => Some(Token {
                server: self,
                byte: byte[0],
            }),
            _ => None,
        }
    }
}

impl Drop for Token<'_> {
    fn drop(&mut self) {
        // A pipe takes one byte at once; were it to fail, cargo would run one job fewer.
        let _ = (&self.server.write).write_all(&[self.byte]);
    }
}

/// The path that opens inherited descriptor `number` as a new, separately flagged file.
fn descriptor(number: &str) -> Option<String> {
    let number: u32 = number.parse().ok()?;
    cfg!(target_os = "linux").then(|| format!("/proc/self/fd/{number}"))
}

/// Opens one end of the jobserver's pipe without blocking, if it is a pipe.
#[cfg(unix)]
fn open(path: &str, write: bool) -> Option<File> {
    use std::os::unix::fs::{FileTypeExt, OpenOptionsExt};
    let file = std::fs::OpenOptions::new()
        .read(!write)
        .write(write)
        .custom_flags(NONBLOCK?)
        .open(path)
        .ok()?;
    file.metadata().ok()?.file_type().is_fifo().then_some(file)
}

#[cfg(not(unix))]
fn open(_path: &str, _write: bool) -> Option<File> {
    None
}

/// `O_NONBLOCK`, where its value is known.
#[cfg(unix)]
const NONBLOCK: Option<i32> = if cfg!(any(
    target_os = "macos",
    target_os = "ios",
    target_os = "freebsd",
    target_os = "openbsd",
    target_os = "netbsd",
    target_os = "dragonfly"
)) {
    Some(0x4)
} else if cfg!(all(
    any(target_os = "linux", target_os = "android"),
    any(
        target_arch = "x86",
        target_arch = "x86_64",
        target_arch = "arm",
        target_arch = "aarch64",
        target_arch = "riscv64",
        target_arch = "powerpc",
        target_arch = "powerpc64",
        target_arch = "s390x",
        target_arch = "loongarch64"
    )
)) {
    Some(0o4000)
} else {
    None
};
