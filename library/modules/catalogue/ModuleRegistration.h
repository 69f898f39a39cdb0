// RegisterCatalogueModules: fills the module factory registry with the factories of every catalogue
// module this library holds. The product and every program that builds module engines with real
// modules call it once at start-up, before the first engine is built (no self-registering statics:
// a static library would drop them). Calling it again does nothing; it may be called from several
// threads at once. Rows whose modules are still to come keep the registry's throwing factory.
#pragma once

void RegisterCatalogueModules();
