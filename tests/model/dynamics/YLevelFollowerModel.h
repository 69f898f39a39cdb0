// A double-precision model of the level follower, written straight from its formulas: a sample at a
// time, windows by brute force, curves by mode. The follower must match it to 1e-5 (relative) for any
// cutting of the input into blocks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "model/dynamics/YDetectorSettings.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"

class YLevelFollowerModel {
 public:
  YLevelFollowerModel(const YDetectorSettings& s, const YEnvelope& attackShape, const YEnvelope& releaseShape)
      : s_(s) {
    const double r = s.SampleRate;
    attackC_ = Coefficient(s.Attack * r);
    floor_ = std::max({s.Attack, 0.001, s.ReleaseMin});
    rmsSamples_ = s.RMSLength * r;
    peakOnly_ = std::fabs(rmsSamples_) < 1e-10;
    rmsLength_ = std::max(1, static_cast<int32_t>(rmsSamples_));
    if (!peakOnly_ && !s.TrueRMS) {
      feedback_ = std::exp(-1.0 / rmsSamples_);
      gain_ = 1.0 - feedback_;
    }
    const double hold = r * s.PeakHold;
    holdC_ = Coefficient(hold);
    holdSamples_ = static_cast<int32_t>(std::lround(hold));
    sliding_ = holdSamples_ >= 2 && s.TrueHold;
    attackTable_.Build(attackShape, false);
    releaseTable_.Build(releaseShape, false);
    if (s.ReleaseTimeMode == 0) h_ = Coefficient(s.Release * r);
  }

  double Envelope() const { return e_; }
  double AutoReleaseSamples() const { return autoRelease_; }

  // One sample; blockStart tells that the follower's block begins here. The running logarithm goes
  // on across blocks (only the first sample takes it from the envelope), so where the blocks begin
  // changes nothing.
  double Step(float input, bool blockStart) {
    (void)blockStart;
    const bool decayHold = holdSamples_ > 0 && !sliding_;
    double v = input;
    if (peakOnly_) {
      if (decayHold) v = a_ = std::max(v, a_ * holdC_);
    } else if (s_.TrueRMS) {
      rms_.push_back(v);
      if (static_cast<int32_t>(rms_.size()) > rmsLength_) rms_.pop_front();
      double sum = 0.0;
      for (double p : rms_) sum += p;
      const double mean = std::max(sum / rmsLength_, 0.0);
      v = decayHold ? (a_ = std::max(a_ * holdC_, mean)) : mean;
    } else {
      v = decayHold ? (a_ = std::max(feedback_ * a_ + gain_ * v, holdC_ * a_)) : (a_ = gain_ * v + feedback_ * a_);
    }
    float amplitude = std::sqrt(static_cast<float>(v));
    if (sliding_) {
      hold_.push_back(amplitude);
      if (static_cast<int32_t>(hold_.size()) > holdSamples_ + 1) hold_.pop_front();
      amplitude = *std::max_element(hold_.begin(), hold_.end());
    }
    const double x = amplitude;
    const double lx = std::log(static_cast<double>(amplitude + 1e-15f));
    double le = fresh_ ? std::log(e_ + 1e-15) : le_;
    fresh_ = false;
    const bool attacking = e_ < x;
    const int32_t mode = attacking ? s_.AttackMode : s_.ReleaseMode;
    const double c = attacking ? attackC_ : h_;
    const double e = e_;
    double out;
    bool log = false;
    auto oneLog = [&](double k) {
      le = le + k * (lx - le);
      log = true;
      return std::exp(le);
    };
    auto custom = [&](bool logarithmic) {
      const double d = attacking ? x - e : e - x;
      const double shape = (attacking ? attackTable_ : releaseTable_).ValueAtNoCursor(d);
      const double k = std::min((1.0 - c) * (shape * shape + 1e-10), 1.0);
      return logarithmic ? oneLog(k) : e + k * (x - e);
    };
    const auto linear = [&] { return x + c * (e - x); };
    const auto root = [&] { return std::pow(std::sqrt(x) + c * (std::sqrt(e) - std::sqrt(x)), 2.0); };
    const auto power = [&] { return std::sqrt(x * x + c * (e * e - x * x)); };
    const auto logOnePole = [&] {
      le = lx + c * (le - lx);
      log = true;
      return std::exp(le);
    };
    if (attacking) {
      switch (mode) {
        case 0: out = logOnePole(); break;
        case 1: out = root(); break;
        case 2: out = oneLog(std::min((1.0 - c) * (0.9 + (x - e)), 1.0)); break;
        case 3: out = linear(); break;
        case 4: out = power(); break;
        case 5: out = oneLog(std::min((1.0 - c) * (0.9 + 4.0 * (x - e)), 1.0)); break;
        case 6: out = custom(false); break;
        default: out = custom(true); break;
      }
    } else {
      switch (mode) {
        case 0: out = power(); break;
        case 1: out = linear(); break;
        case 2: out = root(); break;
        case 3: out = logOnePole(); break;
        case 4: out = oneLog(std::min((1.0 - c) * (0.9 + (e - x)), 1.0)); break;
        case 5: out = oneLog(std::min((1.0 - c) * std::pow(std::max(0.7 + 2.1 * (e - x), 0.9), 2.0), 1.0)); break;
        case 6: out = custom(false); break;
        default: out = custom(true); break;
      }
    }
    if (s_.LevelFloor <= 0.00001) {
      if (s_.LimitLevel) out = std::min(out, 1.0);
    } else {
      out = std::max(out, s_.LevelFloor);
    }
    // The log domain carries on from its own value; a linear step starts it again from the level.
    le_ = log ? le : std::log(out + 1e-15);
    e_ = out;
    h_ = NextRelease(h_, out);
    return out;
  }

 private:
  static double Coefficient(double t) { return std::fabs(t) >= 1e-10 ? std::exp(-1.0 / t) : 0.0; }

  double NextRelease(double h, double e) {
    if (s_.ReleaseTimeMode == 0) return h;
    if (++counter_ < 16) return h;
    counter_ = 0;
    const double r = s_.SampleRate;
    const double th = s_.Threshold;
    const double speed = 16.0 * s_.AutoReleaseSpeed;
    const double span = std::max(1.0 - th, 1e-10);
    double t;
    switch (s_.ReleaseTimeMode) {
      case 1:
        t = e > th ? std::min(autoRelease_ + (e - th) * speed, s_.Release * r)
                   : std::max(autoRelease_ - (th - e) * speed, floor_ * r);
        autoRelease_ = t;
        break;
      case 2:
        t = e > th ? std::min(autoRelease_ + speed, s_.Release * r) : std::max(autoRelease_ - speed, floor_ * r);
        autoRelease_ = t;
        break;
      case 3:
        t = (floor_ + (e > th ? std::sqrt((e - th) / span) * std::max(0.0, s_.Release - floor_) : 0.0)) * r;
        break;
      case 4:
        t = std::fabs(th) >= 1e-10
                ? std::max(floor_ + (e > th ? std::min(e - th, 1.0) * (s_.Release - floor_) / span : 0.0), 0.0001) * r
                : (std::min(e, 1.0) * (s_.Release - floor_) / span + floor_) * r;
        break;
      default:
        t = std::fabs(th) >= 1e-10
                ? std::max(s_.Release + (e > th ? std::min(e - th, 1.0) * (floor_ - s_.Release) / span : 0.0), 0.0001) * r
                : (std::min(e, 1.0) * (floor_ - s_.Release) / span + s_.Release) * r;
        break;
    }
    return Coefficient(t);
  }

  YDetectorSettings s_;
  double attackC_ = 0.0, floor_ = 0.0, rmsSamples_ = 0.0, feedback_ = 0.0, gain_ = 0.0, holdC_ = 0.0;
  int32_t rmsLength_ = 1, holdSamples_ = 0;
  bool peakOnly_ = true, sliding_ = false;
  YEnvelopeSegmentTable attackTable_, releaseTable_;
  std::deque<double> rms_;
  std::deque<float> hold_;
  double a_ = 0.0, e_ = 0.0, h_ = 0.0, le_ = 0.0, autoRelease_ = 0.0;
  bool fresh_ = true;
  int32_t counter_ = 0;
};
