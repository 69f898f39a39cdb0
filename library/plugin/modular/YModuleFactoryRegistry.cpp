/*
 * Keeps one atomic factory pointer per module kind, where null marks a row without a factory.
 * Register fills a null row once; Get turns null or an unknown kind into MissingModule, so a
 * missing factory shows up when a module is made, not when the catalogue is built. Each row
 * changes on its own: no lock covers the table as a whole.
 */
#include "plugin/modular/YModuleFactoryRegistry.h"

#include <atomic>
#include <utility>

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "plugin/modular/YQRSPlugin.h"

namespace {

// The rows the engine fills itself: it needs nothing from the modules library to nest itself.
constexpr YCatalogueModuleFactory EngineFactoryOf(YModuleKind kind) noexcept {
  switch (kind) {
    case YModuleKind::Modular6:
      return &YQRSPlugin::Create;
    case YModuleKind::Modular16:
      return &YQRSPlugin::Create16;
    case YModuleKind::Modular32:
      return &YQRSPlugin::Create32;
    case YModuleKind::Modular6Extended:
      return &YQRSPlugin::CreateExtended;
    default:
      return nullptr;
  }
}

// Every row starts as the engine leaves it; constant-initialised, so no start-up order matters.
template <class Sequence>
struct FactoryRows;
template <size_t... I>
struct FactoryRows<std::index_sequence<I...>> {
  // Expands to one element per kind: index 0 (CompressorGate) starts as null, index 12 (Modular6)
  // as the engine's own factory.
  std::atomic<YCatalogueModuleFactory> rows[sizeof...(I)]{EngineFactoryOf(static_cast<YModuleKind>(I))...};
};
constinit FactoryRows<std::make_index_sequence<kModuleKindCount>> gRegisteredFactories;

bool IsKnownKind(YModuleKind kind) noexcept {
  const auto index = static_cast<int32_t>(kind);
  return index >= 0 && index < kModuleKindCount;
}

// Does no range check: kind must already have passed IsKnownKind or come from a loop bounded by
// kModuleKindCount.
std::atomic<YCatalogueModuleFactory>& RowOf(YModuleKind kind) noexcept {
  return gRegisteredFactories.rows[static_cast<size_t>(kind)];
}

}  // namespace

void YModuleFactoryRegistry::Register(YModuleKind kind, YCatalogueModuleFactory factory) {
  // MissingModule is refused because a row holding it would count as registered and block the real
  // factory later.
  if (factory == nullptr || !IsKnownKind(kind) || factory == &MissingModule) {
    throw YException(YString("Invalid module factory."), kErrorInvalidArgument);
  }
  YCatalogueModuleFactory expected = nullptr;
  // Claims the row in one atomic step, so two threads cannot both fill it. On failure the exchange
  // writes the held pointer into expected: the same factory again returns quietly, a different one
  // goes on to the throw.
  if (RowOf(kind).compare_exchange_strong(expected, factory, std::memory_order_acq_rel) || expected == factory) return;
  YFormat message(YString("A module factory is already registered for {0}."));
  message.AddString(YString::FromStaticText(GetModuleCatalogueRow(kind).id));
  throw YException(YString(), message.GetResult(), 0);
}

YCatalogueModuleFactory YModuleFactoryRegistry::Get(YModuleKind kind) noexcept {
  if (!IsKnownKind(kind)) return &MissingModule;
  YCatalogueModuleFactory factory = RowOf(kind).load(std::memory_order_acquire);
  return factory != nullptr ? factory : &MissingModule;
}

bool YModuleFactoryRegistry::IsRegistered(YModuleKind kind) noexcept {
  return IsKnownKind(kind) && RowOf(kind).load(std::memory_order_acquire) != nullptr;
}

std::unique_ptr<YAudioPlugin> YModuleFactoryRegistry::MissingModule(const YPluginCreateInfo& info) {
  YFormat message(YString("Module with id {0} has not been found."));
  message.AddString(info.creationId);
  throw YException(YString(), message.GetResult(), 0);
}

void YModuleFactoryRegistry::ResetForTesting() noexcept {
  for (int32_t i = 0; i < kModuleKindCount; ++i) {
    const auto kind = static_cast<YModuleKind>(i);
    // Engines built earlier keep the pointers they copied into their entries; the reset reaches
    // those built afterwards.
    RowOf(kind).store(EngineFactoryOf(kind), std::memory_order_release);
  }
}
