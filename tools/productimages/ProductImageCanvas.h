// ProductImageCanvas: a floating-point RGBA picture the product-image tool paints with analytic
// anti-aliasing: every shape is a signed distance (negative inside, in pixels), so its edge covers
// the pixels it crosses by how far it reaches into them, and fills take a shader that gives the
// colour of each covered pixel. Text is a stroke font of capitals, digits, a few signs and the small
// letters units need; every text painted is kept as a label (its box and ink), which the pictures'
// table passes on so that a test can hold each label to the size and contrast a reader needs.
//
//   ProductImageCanvas knob(154, 154);
//   knob.Fill(ProductImageCanvas::Circle(77, 77, 60), [](double x, double y) { return Rgba{...}; });
//   knob.Text("GAIN", 77, 140, 12, 1.6, Rgba{0.9, 0.9, 0.9, 1}, ProductImageCanvas::Align::kCenter);
//
// Colours are straight (not premultiplied); painting composites over what is there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};
Rgba Mix(const Rgba& a, const Rgba& b, double t) noexcept;
Rgba Shade(const Rgba& c, double factor) noexcept;  // colour times factor, alpha kept
Rgba Hex(uint32_t rgb, double alpha = 1.0) noexcept;

class ProductImageCanvas {
 public:
  using Distance = std::function<double(double x, double y)>;
  using Shader = std::function<Rgba(double x, double y)>;
  struct Box {
    double left, top, right, bottom;
  };
  struct Shape {
    Distance distance;
    Box box;
  };
  enum class Align { kLeft, kCenter, kRight };
  // A painted text: the top-left of its capitals, their width and height (stroke centres), the
  // stroke's thickness and the ink.
  struct Label {
    std::string text;
    double left, top, width, height, stroke;
    Rgba ink;
  };

  ProductImageCanvas(int32_t width, int32_t height);
  int32_t Width() const noexcept { return width_; }
  int32_t Height() const noexcept { return height_; }

  static Shape Circle(double cx, double cy, double radius);
  static Shape Ring(double cx, double cy, double radius, double thickness);
  static Shape RoundRect(double left, double top, double right, double bottom, double radius);
  static Shape Segment(double x0, double y0, double x1, double y1, double thickness);

  void Fill(const Shape& shape, const Shader& shader);
  void Fill(const Shape& shape, const Rgba& colour);
  // A blurred dark halo under a shape: its coverage widened by softness pixels, at opacity.
  void Shadow(const Shape& shape, double softness, double opacity, double dx, double dy);
  // The text's strokes, capitals 0.7 x height wide (times condense, for a narrow cell); y is the top
  // of the capitals.
  void Text(const std::string& text, double x, double y, double height, double stroke, const Rgba& colour,
            Align align, double condense = 1.0);
  static double TextWidth(const std::string& text, double height, double condense = 1.0);
  // Every text painted so far, in picture pixels (a pasted picture's moved with it).
  const std::vector<Label>& Labels() const noexcept { return labels_; }
  // Other pasted at (x, y) of this picture, replacing it, its labels with it.
  void Paste(const ProductImageCanvas& other, int32_t x, int32_t y);

  // Rows outside top ... bottom - 1 are left alone by every painting call, so that a frame of a strip
  // never reaches into its neighbours, whatever its shapes' boxes or anti-aliased edges cover.
  void ClipRows(int32_t top, int32_t bottom) noexcept;
  void ClearClip() noexcept { ClipRows(0, height_); }

  // Blue, green, red, alpha bytes per pixel (one uint32_t, alpha high), rounded.
  std::vector<uint32_t> ToPixels() const;

 private:
  void Blend(int32_t x, int32_t y, const Rgba& colour, double coverage) noexcept;

  int32_t width_;
  int32_t height_;
  int32_t clipTop_ = 0;
  int32_t clipBottom_;
  std::vector<Rgba> pixels_;
  std::vector<Label> labels_;
};
