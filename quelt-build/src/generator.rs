//! The C++ generator behind a safe call.

use std::ffi::{c_char, c_int, CStr, CString};

#[repr(C)]
struct RawFile {
    name: *mut c_char,
    content: *mut c_char,
    content_len: usize,
    services: *mut c_char,
}

#[repr(C)]
struct RawResult {
    files: *mut RawFile,
    file_count: usize,
    warnings: *mut c_char,
    sources: *mut c_char,
    failed: c_int,
    error: *mut c_char,
}

extern "C" {
    fn quelt_gen_run(
        descriptor_set: *const u8,
        descriptor_set_len: usize,
        files: *const *const c_char,
        file_count: usize,
        parameter: *const c_char,
    ) -> *mut RawResult;
    fn quelt_gen_free(result: *mut RawResult);
    fn quelt_gen_plugin_main(argc: c_int, argv: *mut *mut c_char) -> c_int;
}

/// A generated file.
pub(crate) struct File {
    pub name: String,
    pub content: Vec<u8>,
    /// Its package's services, as `service::parse` reads them.
    pub services: String,
}

/// What one run produced.
pub(crate) struct Output {
    pub files: Vec<File>,
    pub warnings: Vec<String>,
    /// The import name of every file in the descriptor set.
    pub sources: Vec<String>,
}

/// Runs the generator on a serialized `FileDescriptorSet` for the files named `files`.
pub(crate) fn generate(
    descriptor_set: &[u8],
    files: &[String],
    parameter: &str,
) -> Result<Output, String> {
    let names: Vec<CString> = files
        .iter()
        .map(|f| CString::new(f.as_str()).map_err(|_| format!("invalid file name {f:?}")))
        .collect::<Result<_, _>>()?;
    let pointers: Vec<*const c_char> = names.iter().map(|n| n.as_ptr()).collect();
    let parameter = CString::new(parameter).map_err(|_| "an option holds a NUL byte".to_owned())?;
    // SAFETY: every pointer is valid for the length passed, for the duration of the call.
    let raw = unsafe {
        quelt_gen_run(
            descriptor_set.as_ptr(),
            descriptor_set.len(),
            pointers.as_ptr(),
            pointers.len(),
            parameter.as_ptr(),
        )
    };
    if raw.is_null() {
        return Err("the generator ran out of memory".to_owned());
    }
    // SAFETY: `raw` is a result of quelt_gen_run, read before it is freed below; its strings
    // are NUL-terminated and its contents `content_len` bytes long.
    let result = unsafe {
        let r = &*raw;
        let text = |p: *const c_char| {
            if p.is_null() {
                String::new()
            } else {
                CStr::from_ptr(p).to_string_lossy().into_owned()
            }
        };
        if r.failed != 0 {
            let error = text(r.error);
            Err(if error.is_empty() {
                "the generator failed".to_owned()
            } else {
                error
            })
        } else {
            let mut files = Vec::with_capacity(r.file_count);
            for i in 0..r.file_count {
                let f = &*r.files.add(i);
                let content = std::slice::from_raw_parts(f.content as *const u8, f.content_len);
                files.push(File {
                    name: text(f.name),
                    content: content.to_vec(),
                    services: text(f.services),
                });
            }
            let lines = |p| text(p).lines().map(str::to_owned).collect();
            Ok(Output {
                files,
                warnings: lines(r.warnings),
                sources: lines(r.sources),
            })
        }
    };
    // SAFETY: freed once, not used afterwards.
    unsafe { quelt_gen_free(raw) };
    result
}

/// The protoc plugin on this process's standard input and output.
pub(crate) fn plugin_main() -> i32 {
    let args: Vec<CString> = std::env::args_os()
        .map(|a| CString::new(a.to_string_lossy().into_owned()).unwrap_or_default())
        .collect();
    let mut argv: Vec<*mut c_char> = args.iter().map(|a| a.as_ptr() as *mut c_char).collect();
    argv.push(std::ptr::null_mut());
    let argc = c_int::try_from(args.len()).unwrap_or(c_int::MAX);
    // SAFETY: argv holds argc valid C strings and a final null, alive for the whole call.
    unsafe { quelt_gen_plugin_main(argc, argv.as_mut_ptr()) }
}
