// Creation by class name: document templates make their documents, frames
// and views, and splitter windows their panes, from the names the programs
// register. One registry per process (it lives in libkxdocview.so).
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "kxdocview/Export.h"

class QWidget;

namespace kx::docview {

class Document;

using WindowFactory = std::function<QWidget *(QWidget *parent)>;
using DocumentFactory = std::function<std::unique_ptr<Document>()>;

// Registers (or replaces) a class; names compare exactly.
KXDV_API void RegisterWindowClass(const QString &name, WindowFactory factory);
KXDV_API void RegisterDocumentClass(const QString &name, DocumentFactory factory);

// A new window of the class with the parent; null for an unknown name.
KXDV_API QWidget *CreateWindowByClass(const QString &name, QWidget *parent);
// A new document of the class; null for an unknown name.
KXDV_API std::unique_ptr<Document> CreateDocumentByClass(const QString &name);
KXDV_API bool IsWindowClassRegistered(const QString &name);

// Registration at load time, one line per class:
//   KXDV_WINDOW_CLASS(NoteView)     (constructor taking the parent widget)
//   KXDV_DOCUMENT_CLASS(NoteDocument)
struct KXDV_API WindowClassRegistrar {
  WindowClassRegistrar(const char *name, WindowFactory factory);
};
struct KXDV_API DocumentClassRegistrar {
  DocumentClassRegistrar(const char *name, DocumentFactory factory);
};

}  // namespace kx::docview

#define KXDV_WINDOW_CLASS(Class)                                            \
  static const ::kx::docview::WindowClassRegistrar kxdvWindowClass_##Class( \
      #Class, [](QWidget *parent) { return static_cast<QWidget *>(new Class(parent)); })
#define KXDV_DOCUMENT_CLASS(Class)                                              \
  static const ::kx::docview::DocumentClassRegistrar kxdvDocumentClass_##Class( \
      #Class, [] { return std::unique_ptr<::kx::docview::Document>(new Class); })
