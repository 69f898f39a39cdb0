#include "gui/text/YRichText.h"

#include <algorithm>
#include <climits>

#include "core/font/YFont.h"
#include "core/font/YTextLayout.h"
#include "core/font/YTextSource.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "gui/drawers/YDrawer.h"

namespace {

uint32_t ParagraphFlags(const YRichTextContext& context) {
  return context.document != nullptr && context.document->IsSingleLine() ? uint32_t{kTextSingleLine} : 0u;
}

const YFont* ParagraphFont(const YRichTextContext& context) {
  return context.drawer != nullptr ? context.drawer->GetFont(context.fontNumber) : nullptr;
}

}  // namespace

// ---- paragraph ----

std::unique_ptr<YRichTextBlock> YRichTextParagraph::Clone() const {
  return std::make_unique<YRichTextParagraph>(*this);
}

int32_t YRichTextParagraph::Layout(const YRichTextContext& context, int32_t width, int32_t height) {
  laidOutHeight_ = std::min(GetHeightForWidth(context, width, nullptr), std::max(height, 0));
  return laidOutHeight_;
}

int32_t YRichTextParagraph::GetHeightForWidth(const YRichTextContext& context, int32_t width, int32_t* widest) {
  YPlainTextSource source(text_, ParagraphFont(context));
  return source.GetHeightForWidth(width, widest, ParagraphFlags(context));
}

int32_t YRichTextParagraph::GetMinimumWidth(const YRichTextContext& context) {
  YPlainTextSource source(text_, ParagraphFont(context));
  return source.GetMinimumWidth(ParagraphFlags(context));
}

int32_t YRichTextParagraph::GetNaturalHeight(const YRichTextContext& context) {
  return GetHeightForWidth(context, INT32_MAX, nullptr);
}

void YRichTextParagraph::Paint(const YRichTextContext& context, const YRect& rectangle, YColor colour) {
  if (context.drawer == nullptr) return;
  YRect area = rectangle;
  YDrawer::AlignedTextOut(*context.drawer, ParagraphFont(context), area, text_,
                          static_cast<uint8_t>(ParagraphFlags(context)), colour, kDrawAlphaBlend);
}

bool YRichTextParagraph::CanWrap() const { return true; }

// ---- document ----

YRichText::YRichText(const YRichText& other) : singleLine_(other.singleLine_) {
  blocks_.reserve(other.blocks_.size());
  for (const auto& block : other.blocks_) blocks_.push_back(block->Clone());
}

void YRichText::SetMarkup(const YString& markup) {
  Clear();
  // "<p>" starts a paragraph and, as in HTML, needs no closing tag: each paragraph is read on its
  // own, and a closing "</p>" only ends one early.
  YString rest = markup;
  const YString closing("</p>");
  while (rest.Find(closing) >= 0) rest.ReplaceRange(rest.Find(closing), closing.Length(), YString());
  const YString opening("<p>");
  bool first = true;
  for (;;) {
    const int32_t at = rest.Find(opening);
    const YString segment = at < 0 ? rest : rest.Substring(0, at);
    if (!first || !segment.IsEmpty()) AddParagraph(segment);
    if (at < 0) break;
    rest = rest.Substring(at + opening.Length(), rest.Length());
    first = false;
  }
}

void YRichText::AddParagraph(const YString& markup) {
  // The parser sees the mark-up as the content of one element, so text around and between tags is
  // accepted and a tag that does not close is refused.
  YString wrapped("<stml>");
  wrapped.Append(markup);
  wrapped.Append(YString("</stml>"));
  const std::string utf8 = wrapped.ToUTF8();
  YMemoryStream stream;
  stream.Write(utf8.data(), static_cast<int64_t>(utf8.size()));
  stream.Seek(0, kSeekStart);
  YXMLItem tree;
  static_cast<void>(tree.ParseText(stream));
  YString text = markup;
  text.StripMarkup();
  AddBlock(std::make_unique<YRichTextParagraph>(text));
}

void YRichText::AddBlock(std::unique_ptr<YRichTextBlock> block) { blocks_.push_back(std::move(block)); }

int32_t YRichText::Layout(const YRichTextContext& context, int32_t width, int32_t height) {
  int64_t total = 0;
  for (const auto& block : blocks_) total += block->Layout(context, width, height);
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

int32_t YRichText::GetHeightForWidth(const YRichTextContext& context, int32_t width, int32_t* widest) {
  int64_t total = 0;
  int32_t wide = 0;
  for (const auto& block : blocks_) {
    int32_t w = 0;
    total += block->GetHeightForWidth(context, width, &w);
    wide = std::max(wide, w);
  }
  if (widest != nullptr) *widest = wide;
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

int32_t YRichText::GetMinimumWidth(const YRichTextContext& context) {
  int32_t widest = 0;
  for (const auto& block : blocks_) widest = std::max(widest, block->GetMinimumWidth(context));
  return widest;
}

int32_t YRichText::GetNaturalHeight(const YRichTextContext& context) {
  int64_t total = 0;
  for (const auto& block : blocks_) total += block->GetNaturalHeight(context);
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

bool YRichText::CanWrap() const {
  return !singleLine_ && std::any_of(blocks_.begin(), blocks_.end(), [](const auto& block) { return block->CanWrap(); });
}

YColor YRichText::ResolveTextColor(const YRichTextContext& context, const YRect&, uint8_t, int32_t,
                                   int32_t) noexcept {
  return context.colour;
}
