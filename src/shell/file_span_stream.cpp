/*
 * Implements a GInputStream subclass that serves one byte range of a shared open file. The
 * constructor function fills in the file, offset and remaining count, each read moves the last two
 * on, and closing gives up the share in the file.
 */
#include "shell/file_span_stream.hpp"

#include <unistd.h>

#include <cerrno>

namespace pellow {
namespace {

struct FileSpanStream {
  GInputStream parent;
  // Held by pointer because GObject allocates the instance as raw memory and runs no C++
  // constructors or destructors; init creates the holder and finalize deletes it.
  std::shared_ptr<OpenFile>* file;
  std::uint64_t offset;
  std::uint64_t left;
};

struct FileSpanStreamClass {
  GInputStreamClass parent_class;
};

GType file_span_stream_get_type();
G_DEFINE_TYPE(FileSpanStream, file_span_stream, G_TYPE_INPUT_STREAM)

gssize read_span(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError** error) {
  auto* self = reinterpret_cast<FileSpanStream*>(stream);
  if (self->left == 0 || count == 0) return 0;
  const gsize want = count < self->left ? count : static_cast<gsize>(self->left);
  ssize_t got;
  do {
    // pread takes its own position, so streams sharing the descriptor don't move each other. With
    // offset 100 and 50 bytes left, reads of 32 fetch 32 at 100, then 18 at 132, then report the
    // end.
    got = ::pread((*self->file)->fd(), buffer, want, static_cast<off_t>(self->offset));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    const int code = errno;
    g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code), g_strerror(code));
    return -1;
  }
  self->offset += static_cast<std::uint64_t>(got);
  // A file cut short meanwhile ends the stream where it ends.
  self->left = got == 0 ? 0 : self->left - static_cast<std::uint64_t>(got);
  return got;
}

gboolean close_span(GInputStream* stream, GCancellable*, GError**) {
  auto* self = reinterpret_cast<FileSpanStream*>(stream);
  // Only the share is dropped here; the holder itself must last until finalize deletes it.
  self->file->reset();
  return TRUE;
}

void finalize_span(GObject* object) {
  delete reinterpret_cast<FileSpanStream*>(object)->file;
  G_OBJECT_CLASS(file_span_stream_parent_class)->finalize(object);
}

void file_span_stream_class_init(FileSpanStreamClass* klass) {
  G_INPUT_STREAM_CLASS(klass)->read_fn = read_span;
  G_INPUT_STREAM_CLASS(klass)->close_fn = close_span;
  G_OBJECT_CLASS(klass)->finalize = finalize_span;
}

void file_span_stream_init(FileSpanStream* self) {
  self->file = new std::shared_ptr<OpenFile>();
  self->offset = 0;
  self->left = 0;
}

}  // namespace

GInputStream* file_span_stream_new(std::shared_ptr<OpenFile> file, std::uint64_t first, std::uint64_t length) {
  auto* self = static_cast<FileSpanStream*>(g_object_new(file_span_stream_get_type(), nullptr));
  *self->file = std::move(file);
  self->offset = first;
  self->left = length;
  return G_INPUT_STREAM(self);
}

}  // namespace pellow
