// The tolerance mix-ins of the geometry library. Every object takes its tolerances from its
// constructor (a layer supplies its own); there are no global settings.
#pragma once

// The threshold of equality, side and degeneracy tests.
class Precision_cl {
public:
  explicit Precision_cl(double precision) : precision_(precision) {}
  double Precision() const { return precision_; }
  void SetPrecision(double precision) { precision_ = precision; }

private:
  double precision_;
};

// Two vertices closer than the distance tolerance are the same vertex.
class DistPrec_cl {
public:
  explicit DistPrec_cl(double distPrec) : distPrec_(distPrec) {}
  double DistPrec() const { return distPrec_; }
  void SetDistPrec(double distPrec) { distPrec_ = distPrec; }

private:
  double distPrec_;
};

// A vertex nearer than the colinearity tolerance to the chord of its neighbours is dropped by
// simplification.
class Colinear_cl {
public:
  explicit Colinear_cl(double colinear) : colinear_(colinear) {}
  double Colinear() const { return colinear_; }
  void SetColinear(double colinear) { colinear_ = colinear; }

private:
  double colinear_;
};
