// YParameterProvider: an object that shows parameters of its own to the host (the point sets of a
// custom shape, a modulator's shape parameters). A plug-in keeps a list of them
// (YAudioPluginBase::AddParameterProvider) and asks each one, in list order, to add its rows
// whenever it collects its host parameters.
//
//   class Points : public YParameterProvider {
//     void RegisterParameters(YAudioPluginBase& plugin) override {
//       YString prefix("Curve");
//       plugin.AddParameter(&point, prefix);
//     }
//   };
//   plugin.AddParameterProvider(&points);            // not owned
//   plugin.RemoveParameterProvider(&points);         // before points dies, if the plug-in lives on
//
// Threads: asked on the thread that rebuilds the host table, while no value changes.
#pragma once

class YAudioPluginBase;

// Whether an attaching provider joins its plug-in's provider list.
enum class YProviderJoin : bool { No = false, Yes = true };

class YParameterProvider {
 public:
  virtual ~YParameterProvider() = default;
  // Adds the provider's parameters to the plug-in's host list (YAudioPluginBase::AddParameter).
  virtual void RegisterParameters(YAudioPluginBase& plugin) = 0;
};
