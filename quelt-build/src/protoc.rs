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
    let name = if cfg!(windows) { "protoc.exe" } else { "protoc" };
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
    /// Every file that went into the set, as paths on disk: the inputs and their imports.
    pub sources: Vec<PathBuf>,
}

/// Runs protoc once: the descriptor set (imports and comments included) and its dependencies.
pub(crate) fn descriptors(
    protoc: &Path,
    protos: &[PathBuf],
    includes: &[PathBuf],
    scratch: &Path,
) -> Result<Descriptors, Error> {
    let set_path = scratch.join("descriptor-set.bin");
    let deps_path = scratch.join("descriptor-set.d");
    let mut command = Command::new(protoc);
    command
        .arg("--include_imports")
        .arg("--include_source_info")
        .arg(flag("--descriptor_set_out=", &set_path))
        .arg(flag("--dependency_out=", &deps_path));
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
    let deps = std::fs::read_to_string(&deps_path).unwrap_or_default();
    let _ = std::fs::remove_file(&set_path);
    let _ = std::fs::remove_file(&deps_path);
    let warnings = on_disk(&String::from_utf8_lossy(&output.stderr), includes)
        .lines()
        .filter(|l| !l.trim().is_empty())
        .map(str::to_owned)
        .collect();
    Ok(Descriptors { set, warnings, sources: dependencies(&deps) })
}

fn flag(name: &str, path: &Path) -> OsString {
    let mut flag = OsString::from(name);
    flag.push(path);
    flag
}

/// The paths of a make rule `target: a b \<newline> c`, with `\ ` as an escaped space.
fn dependencies(rule: &str) -> Vec<PathBuf> {
    let Some((_, deps)) = rule.split_once(": ") else {
        return Vec::new();
    };
    let mut paths = Vec::new();
    let mut current = String::new();
    let mut chars = deps.chars().peekable();
    while let Some(c) = chars.next() {
        match c {
            '\\' if chars.peek().is_some_and(|n| *n == ' ' || *n == '\\' || *n == '#') => {
                current.push(chars.next().unwrap_or(' '));
            }
            '\\' if chars.peek() == Some(&'\n') => {}
            ' ' | '\n' | '\t' | '\r' => {
                if !current.is_empty() {
                    paths.push(PathBuf::from(std::mem::take(&mut current)));
                }
            }
            _ => current.push(c),
        }
    }
    if !current.is_empty() {
        paths.push(PathBuf::from(current));
    }
    paths
}

/// protoc names a file as the import path `a/b.proto`; the user knows it on disk. Rewrites the
/// `a/b.proto:3:5:` at the start of each line to the file under the first include that has it.
fn on_disk(report: &str, includes: &[PathBuf]) -> String {
    let mut out = String::new();
    for line in report.lines() {
        let rewritten = line.split_once(':').and_then(|(file, rest)| {
            let starts_with_line = rest.split(':').next()?.chars().all(|c| c.is_ascii_digit());
            if !file.ends_with(".proto") || !starts_with_line || rest.is_empty() {
                return None;
            }
            let on_disk = includes.iter().map(|i| i.join(file)).find(|p| p.is_file())?;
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
        let Ok(root) = std::fs::canonicalize(include) else { continue };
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

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn reads_make_rules() {
        let rule = "out.bin: /usr/include/a\\ b.proto\\\n inc/x.proto inc/y.proto\n";
        assert_eq!(
            dependencies(rule),
            ["/usr/include/a b.proto", "inc/x.proto", "inc/y.proto"].map(PathBuf::from)
        );
        assert!(dependencies("").is_empty());
    }
}
