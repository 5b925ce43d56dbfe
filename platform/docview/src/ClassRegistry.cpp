// The process's table of window and document classes by name.
#include "kxdocview/ClassRegistry.h"

#include <QHash>
#include <mutex>

#include "kxdocview/Document.h"

namespace kx::docview {
namespace {

// Maps class names to factories, so that frames and templates can create windows and documents
// from a name alone. Registrar objects fill the two tables, and the create functions look a name
// up and run its factory, giving null for an unknown name. One mutex guards both tables.
struct Registry {
  std::mutex mutex;
  QHash<QString, WindowFactory> windows;
  QHash<QString, DocumentFactory> documents;
};

Registry &Classes() {
  static Registry *registry = new Registry;  // used by registrations at load time
  return *registry;
}

}  // namespace

// Registering a name again replaces its earlier factory.
void RegisterWindowClass(const QString &name, WindowFactory factory) {
  std::lock_guard lock(Classes().mutex);
  Classes().windows.insert(name, std::move(factory));
}

void RegisterDocumentClass(const QString &name, DocumentFactory factory) {
  std::lock_guard lock(Classes().mutex);
  Classes().documents.insert(name, std::move(factory));
}

QWidget *CreateWindowByClass(const QString &name, QWidget *parent) {
  // The factory is copied out under the lock and run after it is released. A factory that itself
  // creates or registers a class would otherwise deadlock, since std::mutex is not recursive.
  WindowFactory factory;
  {
    std::lock_guard lock(Classes().mutex);
    factory = Classes().windows.value(name);
  }
  return factory ? factory(parent) : nullptr;
}

std::unique_ptr<Document> CreateDocumentByClass(const QString &name) {
  DocumentFactory factory;
  {
    std::lock_guard lock(Classes().mutex);
    // An unknown name yields an empty factory, which becomes the null result below.
    factory = Classes().documents.value(name);
  }
  return factory ? factory() : nullptr;
}

bool IsWindowClassRegistered(const QString &name) {
  std::lock_guard lock(Classes().mutex);
  return Classes().windows.contains(name);
}

WindowClassRegistrar::WindowClassRegistrar(const char *name, WindowFactory factory) {
  RegisterWindowClass(QString::fromLatin1(name), std::move(factory));
}

DocumentClassRegistrar::DocumentClassRegistrar(const char *name, DocumentFactory factory) {
  RegisterDocumentClass(QString::fromLatin1(name), std::move(factory));
}

}  // namespace kx::docview
