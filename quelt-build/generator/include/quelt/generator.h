/* The generator's C interface, for quelt-build: run on a serialized FileDescriptorSet (what
 * `protoc --include_imports --include_source_info --descriptor_set_out` writes), and the protoc
 * plugin's main. Nothing thrown inside crosses it. */
#ifndef QUELT_GENERATOR_H
#define QUELT_GENERATOR_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct quelt_gen_file {
  char *name;
  char *content;
  size_t content_len;
  char *services; /* with the option `services`: the file's services (plugin/service_records.h) */
} quelt_gen_file;

typedef struct quelt_gen_result {
  quelt_gen_file *files;
  size_t file_count;
  char *warnings; /* one warning a line, or empty; may be NULL */
  char *sources;  /* the name of every file in the descriptor set, one a line; may be NULL */
  int failed;     /* nonzero when generation failed: then `error` says why (if memory allowed) */
  char *error;
} quelt_gen_result;

/* Generates the files for `files` (names as in the set) with the option text `parameter`
 * (as `--quelt_opt`). NULL only when memory is exhausted; free the result with
 * quelt_gen_free. */
quelt_gen_result *quelt_gen_run(const unsigned char *descriptor_set, size_t descriptor_set_len,
                                const char *const *files, size_t file_count, const char *parameter);

void quelt_gen_free(quelt_gen_result *result);

/* The protoc plugin: reads the request on standard input, writes the response on standard
 * output. Returns the exit status. */
int quelt_gen_plugin_main(int argc, char **argv);

#ifdef __cplusplus
}
#endif

#endif
