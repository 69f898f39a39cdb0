// The stored form of a MultiParameter: its attributes (StoreMultiParameter, the plug-in's first
// pass), its editor settings and its links with their bank values (the second pass,
// YMultiParameter::StoreLinks).
#pragma once

class YMultiParameter;
class YParameterLink;
struct YStoreContext;

// Loads or saves every attribute of one MultiParameter on its "MultiParameter"+N item.
void StoreMultiParameter(YMultiParameter& multi, const YStoreContext& context);
