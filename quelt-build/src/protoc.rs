//! Running protoc: finding it, turning `.proto` files into a descriptor set, and its reports.

use std::ffi::OsString;
use std::path::{Path, PathBuf};
use std::process::Command;

use crate::Error;

/// `PROTOC` if set, else `protoc` on `PATH`.
pub(crate) fn find(explicit: Option<&Path>) -> Result<PathBuf, Error> {
    if let Some(path) = explicit {
        return Ok(path.to_owned());
    }
    if let Some(path) = std::env::var_os("PROTOC") {
        return Ok(PathBuf::from(path));
    }
    let name = if cfg!(windows) {
        "protoc.exe"
    } else {
        "protoc"
    };
    std::env::var_os("PATH")
        .and_then(|paths| {
            std::env::split_paths(&paths)
                .map(|dir| dir.join(name))
                .find(|candidate| candidate.is_file())
        })
        .ok_or_else(|| {
            Error::new(
                "cannot find protoc: install it (Debian and Ubuntu: `apt install \
                 protobuf-compiler`) or set PROTOC to its path",
            )
        })
}

/// What protoc made of the inputs.
pub(crate) struct Descriptors {
    pub set: Vec<u8>,
    /// What protoc said on success (warnings such as unused imports), a line each.
    pub warnings: Vec<String>,
}

/// Runs protoc once for the descriptor set, imports and comments included.
pub(crate) fn descriptors(
    protoc: &Path,
    protos: &[PathBuf],
    includes: &[PathBuf],
    scratch: &Path,
) -> Result<Descriptors, Error> {
    let set_path = scratch.join("quelt-descriptor-set.bin");
    let mut command = Command::new(protoc);
    command
        .arg("--include_imports")
        .arg("--include_source_info")
        .arg(flag("--descriptor_set_out=", &set_path));
    for include in includes {
        command.arg(flag("-I", include));
    }
    command.args(protos);
    let output = command.output().map_err(|e| {
        Error::new(format!(
            "cannot run protoc ({}): {e}; set PROTOC to protoc's path",
            protoc.display()
        ))
    })?;
    if !output.status.success() {
        let stderr = String::from_utf8_lossy(&output.stderr);
        return Err(Error::new(format!(
            "protoc failed ({}):\n{}",
            output.status,
            on_disk(&stderr, includes).trim_end()
        )));
    }
    let set = std::fs::read(&set_path)
        .map_err(|e| Error::new(format!("cannot read {}: {e}", set_path.display())))?;
    let _ = std::fs::remove_file(&set_path);
    let warnings = on_disk(&String::from_utf8_lossy(&output.stderr), includes)
        .lines()
        .filter(|l| !l.trim().is_empty())
        .map(str::to_owned)
        .collect();
    Ok(Descriptors { set, warnings })
}

/// The file on disk that protoc read for the import name `name`: the first include that has it.
pub(crate) fn find_source(name: &str, includes: &[PathBuf]) -> Option<PathBuf> {
    includes.iter().map(|i| i.join(name)).find(|p| p.is_file())
}

fn flag(name: &str, path: &Path) -> OsString {
    let mut flag = OsString::from(name);
    flag.push(path);
    flag
}

/// protoc names a file as the import path `a/b.proto`; the user knows it on disk. Rewrites the
/// `a/b.proto:3:5:` at the start of each line to the file under the first include that has it.
pub(crate) fn on_disk(report: &str, includes: &[PathBuf]) -> String {
    let mut out = String::new();
    for line in report.lines() {
        let rewritten = line.split_once(':').and_then(|(file, rest)| {
            let starts_with_line = rest.split(':').next()?.chars().all(|c| c.is_ascii_digit());
            if !file.ends_with(".proto") || !starts_with_line || rest.is_empty() {
                return None;
            }
            let on_disk = find_source(file, includes)?;
            Some(format!("{}:{rest}", on_disk.display()))
        });
        out.push_str(rewritten.as_deref().unwrap_or(line));
        out.push('\n');
    }
    out
}

/// The name protoc gives an input: its path under the first include that holds it (as protoc
/// maps it), or the path as written when it is not a file on disk (then it already is one).
pub(crate) fn import_name(proto: &Path, includes: &[PathBuf]) -> Option<String> {
    if !proto.is_file() {
        return Some(slashes(proto));
    }
    let absolute = std::fs::canonicalize(proto).ok()?;
    for include in includes {
        let Ok(root) = std::fs::canonicalize(include) else {
            continue;
        };
        if let Ok(relative) = absolute.strip_prefix(&root) {
            return Some(slashes(relative));
        }
    }
    None
}

fn slashes(path: &Path) -> String {
    path.components()
        .map(|c| c.as_os_str().to_string_lossy().into_owned())
        .collect::<Vec<_>>()
        .join("/")
}
