// TMapSearch: the primitives of all layers of a map that lie in a window, forwards (drawing order)
// or backwards (topmost first, for picking), honouring the view flags of layer and kind items.
// TMapSearchPrim walks the layers for one primitive type and leaves the table search to its caller.
#pragma once

#include "layerstore/primitive.h"
#include "utils/transform_helpers.h"

class TLayerItem;
class TLayers;
class TMap;
class TPrimitiveItem;

class TMapSearch {
public:
  explicit TMapSearch(TMap* map) : map_(map) {}
  virtual ~TMapSearch();
  TMapSearch(const TMapSearch&) = delete;
  TMapSearch& operator=(const TMapSearch&) = delete;

  virtual bool OpenNextForward();
  virtual bool OpenNextBackward();
  virtual bool Init(TLayers* layers, TUWindow window, int flags, unsigned mask, int forward);

  bool InitForward(TUWindow window, int flags, unsigned mask);
  bool InitBackward(TUWindow window, int flags, unsigned mask);
  virtual bool Next();
  TPrimitive* Get_Primitive() const { return prim_; }
  bool IsAllowed(int visible, int selectable) const;

protected:
  // Makes an admitted kind item current; false when it cannot be searched.
  virtual bool OpenKind(TLayerItem* layer, TPrimitiveItem* item);
  bool OpenNext() { return forward_ ? OpenNextForward() : OpenNextBackward(); }

  TMap* map_;
  TUWindow window_{};
  TLayers* layers_ = nullptr;
  int flags_ = 0;
  unsigned mask_ = 0;
  TPrimitive* prim_ = nullptr;
  int layer_ = 0;
  int kind_ = 0;
  TPrimitiveItem* item_ = nullptr;
  bool first_ = false;
  bool forward_ = true;
};

class TMapSearchPrim : public TMapSearch {
public:
  explicit TMapSearchPrim(TMap* map) : TMapSearch(map) {}

  bool OpenNextForward() override;
  bool OpenNextBackward() override;
  bool InitForward(TUWindow window, unsigned type, int flags, unsigned mask);
  bool InitBackward(TUWindow window, unsigned type, int flags, unsigned mask);
  // The next layer's kind object of the type, not searched: callers search it with UOMask.
  bool Next() override { return OpenNext(); }

  TBits* UOMask = nullptr;

private:
  // A walk of one type starts only with its type: the base's typeless start is not offered.
  using TMapSearch::Init;
  bool InitOfType(TLayers* layers, TUWindow window, unsigned type, int flags, unsigned mask,
                  bool forward);
  bool Step(int direction);
  unsigned type_ = 0;
};
