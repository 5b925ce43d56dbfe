// A wizard on QWizard itself, and an enumeration with a base type.
#include <QWizard>

namespace {

enum class Step : int { kFirst, kLast };

struct BareWizard final : QWizard {
  BareWizard() : QWizard(nullptr) {}
};

}  // namespace
