// YModuleFactoryRegistry: the process-wide table of module factories the catalogue's rows are built
// with. The plug-in library cannot see the modules above it, so the modules library registers its
// factories once at start-up (RegisterCatalogueModules) and every module engine reads the table
// when it is built. The modular rows hold the engine's own factories from the start.
//
//   YModuleFactoryRegistry::Register(YModuleKind::Utility, &CreateUtilityModule);
//   YCatalogueModuleFactory make = YModuleFactoryRegistry::Get(YModuleKind::Utility);
//
// A row nobody registered still gives a factory: one that throws "Module with id {0} has not been
// found." (code 0) with the creation id it is called with, so the catalogue keeps all 20 entries
// and their ids, and placing such a module fails cleanly. Threads: every row is an atomic, so
// registration and reading may meet on any threads; registration happens once, before any engine is
// built, and never runs on the audio thread.
#pragma once

#include "plugin/modular/YModuleCatalogue.h"

class YModuleFactoryRegistry {
 public:
  YModuleFactoryRegistry() = delete;

  // Registers factory for kind. Registering the factory a row holds already does nothing; a
  // different one throws "A module factory is already registered for {0}." (code 0) with the row's
  // id, a null factory or a kind outside the 20 "Invalid module factory." (invalid argument); the
  // table is unchanged then.
  static void Register(YModuleKind kind, YCatalogueModuleFactory factory);
  // The factory registered for kind, or the throwing one (also for a kind outside the 20).
  [[nodiscard]] static YCatalogueModuleFactory Get(YModuleKind kind) noexcept;
  // Whether kind holds a factory of its own.
  [[nodiscard]] static bool IsRegistered(YModuleKind kind) noexcept;
  // The factory of the rows nobody registered: throws "Module with id {0} has not been found."
  // (code 0) with info's creation id.
  [[noreturn]] static std::unique_ptr<YAudioPlugin> MissingModule(const YPluginCreateInfo& info);
  // For tests: every row but the modular ones forgets its factory.
  static void ResetForTesting() noexcept;
};
