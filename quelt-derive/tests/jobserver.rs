//! The build script's jobserver client against a real named pipe, named in `CARGO_MAKEFLAGS` as
//! a fifo (make's form) and as inherited descriptors (cargo's form).
#![cfg(target_os = "linux")]

#[path = "../build/jobserver.rs"]
#[allow(dead_code)]
mod jobserver;

use jobserver::Jobserver;
use std::fs::OpenOptions;
use std::io::Write;
use std::os::unix::io::AsRawFd;
use std::process::Command;

fn named(flags: &str) -> Option<Jobserver> {
    // The one test of this file sets the variable; nothing else reads it.
    std::env::set_var("CARGO_MAKEFLAGS", flags);
    Jobserver::from_env()
}

#[test]
fn tokens_are_taken_without_blocking_and_given_back() {
    let dir = std::env::temp_dir().join(format!("quelt-jobserver-{}", std::process::id()));
    std::fs::create_dir_all(&dir).unwrap();
    let fifo = dir.join("fifo");
    let _ = std::fs::remove_file(&fifo);
    assert!(Command::new("mkfifo")
        .arg(&fifo)
        .status()
        .unwrap()
        .success());
    // Held open for reading and writing, as the jobserver's owner holds it; one token in it.
    let pipe = OpenOptions::new()
        .read(true)
        .write(true)
        .open(&fifo)
        .unwrap();
    (&pipe).write_all(b"+").unwrap();
    let fd = pipe.as_raw_fd();
    let file = dir.join("file");
    let plain = std::fs::File::create(&file).unwrap();

    let forms = [
        format!("-j --jobserver-auth=fifo:{}", fifo.display()),
        format!("-j --jobserver-fds={fd},{fd} --jobserver-auth={fd},{fd}"),
        format!("-j --jobserver-fds={fd},{fd}"),
    ];
    for flags in &forms {
        let server = named(flags).unwrap_or_else(|| panic!("no jobserver in {flags:?}"));
        let token = server.try_acquire().expect("the one token");
        assert!(server.try_acquire().is_none(), "{flags}: a second token");
        drop(token);
        let again = server.try_acquire().expect("the token given back");
        drop(again);
    }
    // Still exactly one token in the pipe.
    let server = named(&forms[0]).unwrap();
    let token = server.try_acquire();
    assert!(token.is_some() && server.try_acquire().is_none());
    drop(token);

    let plain_fd = plain.as_raw_fd();
    for flags in [
        String::new(),
        "-j".to_string(),
        format!("-j --jobserver-auth={plain_fd},{plain_fd}"),
        format!("-j --jobserver-auth=fifo:{}", file.display()),
        "-j --jobserver-auth=9999,9999".to_string(),
        "-j --jobserver-auth=x,y".to_string(),
        format!("-j --jobserver-auth={fd}"),
    ] {
        assert!(named(&flags).is_none(), "a jobserver in {flags:?}");
    }
    std::fs::remove_dir_all(&dir).unwrap();
}
