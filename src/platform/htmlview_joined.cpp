// Pictures that stand side by side, drawn as one. litehtml styles, lays out
// and draws every picture as an element of its own, at a cost far above the
// few hundred pixels of a phonetic glyph, and an entry's phonetic is a dozen
// such pictures on every keystroke. A run of picture tags written one right
// after the other, each with nothing but its src, all answered at once, at
// the page's resolution and of one height, looks the same as one picture of
// their joint width: side by side they share a line, a baseline and every
// rule that applies to a picture. Runs are cut into pieces no wider than
// half the view, so a line can still break inside a long one.
//
// A page whose stylesheets could tell pictures apart by their place among
// their siblings (sibling combinators, child and type positions) keeps its
// pictures as written.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/htmlview_page.h"

namespace platform::htmlview {
namespace {

constexpr std::string_view kOpen = "<img src=\"";
constexpr std::string_view kNamePrefix = "joined:";
// The pixels one page may hold in joined pictures (a run written again
// shares the first one's); past it, runs stay as written.
constexpr std::size_t kMaxJoinedBytes = 2u << 20;

struct PictureTag {
  std::size_t end = 0;  // one past its '>'
  std::string_view src;
};

// The picture tag `<img src="…">` (or `… />`, `…/>`) starting at `at`,
// with a plain src: no character reference, no markup.
std::optional<PictureTag> pictureTagAt(std::string_view html, std::size_t at) {
  if (html.compare(at, kOpen.size(), kOpen) != 0) return std::nullopt;
  const std::size_t start = at + kOpen.size();
  const std::size_t quote = html.find('"', start);
  if (quote == std::string_view::npos || quote == start) return std::nullopt;
  std::string_view src = html.substr(start, quote - start);
  if (src.find_first_of("&<>") != std::string_view::npos) return std::nullopt;
  std::size_t i = quote + 1;
  while (i < html.size() && html[i] == ' ') ++i;
  if (i < html.size() && html[i] == '/') ++i;
  if (i >= html.size() || html[i] != '>') return std::nullopt;
  return PictureTag{i + 1, src};
}

// True when a style element of the page may pick out a picture by its
// siblings.
bool stylesSenseSiblings(std::string_view html) {
  for (std::size_t at = findNoCase(html, "<style"); at != std::string_view::npos; at = findNoCase(html, "<style", at + 1)) {
    const std::size_t close = findNoCase(html, "</style", at);
    if (sensesSiblings(html.substr(at, close == std::string_view::npos ? std::string_view::npos : close - at))) return true;
    if (close == std::string_view::npos) break;
  }
  return false;
}

}  // namespace

bool sensesSiblings(std::string_view css) {
  return css.find_first_of("+~") != std::string_view::npos || findNoCase(css, "child") != std::string_view::npos ||
         findNoCase(css, "of-type") != std::string_view::npos;
}

std::string Page::joinPictureRuns(std::string_view html, bool rulesSenseSiblings) {
  joined_.clear();
  if (rulesSenseSiblings || html.find(kOpen) == std::string_view::npos ||
      html.find(kNamePrefix) != std::string_view::npos || stylesSenseSiblings(html))
    return std::string(html);
  const int widest = std::max(1, viewWidth_ / 2);
  std::map<std::vector<std::string>, std::string> made;  // parts → the joined picture's name
  std::string out;
  out.reserve(html.size());
  std::size_t copied = 0;
  for (std::size_t at = html.find(kOpen); at != std::string_view::npos; at = html.find(kOpen, at)) {
    std::vector<PictureTag> run;
    std::size_t end = at;
    while (std::optional<PictureTag> tag = pictureTagAt(html, end)) {
      run.push_back(*tag);
      end = tag->end;
    }
    if (run.size() < 2) {
      at += kOpen.size();
      continue;
    }
    out.append(html.substr(copied, at - copied));
    std::size_t tagStart = at;
    for (std::size_t i = 0; i < run.size();) {
      // The longest piece from i that fits the width; one picture stays as written.
      Joined piece{std::string(kNamePrefix) + std::to_string(joined_.size()), {}};
      int width = 0;
      std::size_t j = i;
      for (; j < run.size(); ++j) {
        load_image(std::string(run[j].src).c_str(), nullptr, false);
        const Picture* p = picture(std::string(run[j].src));
        if (!p || (width > 0 && width + p->width > widest)) break;
        width += p->width;
        piece.parts.emplace_back(run[j].src);
      }
      if (auto again = made.find(piece.parts); again != made.end()) {
        out.append(kOpen).append(again->second).append("\" />");
      } else if (piece.parts.size() >= 2 && addJoined(piece)) {
        out.append(kOpen).append(piece.name).append("\" />");
        made.emplace(piece.parts, piece.name);
        joined_.push_back(std::move(piece));
      } else {
        j = std::max(j, i + 1);
        out.append(html.substr(tagStart, run[j - 1].end - tagStart));
      }
      tagStart = run[j - 1].end;
      i = j;
    }
    copied = at = end;
  }
  out.append(html.substr(copied));
  return out;
}

// Makes the joined picture from its parts, asking for each. Nothing is
// made unless every part has come, drawn at the page's resolution, all of
// one height.
bool Page::addJoined(const Joined& joined) {
  if (pictures_.size() >= kMaxPictures || pictureIndex_.count(joined.name)) return false;
  std::vector<const Picture*> parts;
  int width = 0;
  for (const std::string& src : joined.parts) {
    load_image(src.c_str(), nullptr, false);
    const Picture* p = picture(src);
    if (!p || p->width != p->bitmap->width() || p->height != p->bitmap->height() ||
        (!parts.empty() && p->height != parts.front()->height))
      return false;
    parts.push_back(p);
    width += p->width;
  }
  if (parts.empty() || width > gdi::kMaxSurfaceSide) return false;
  const std::size_t bytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(parts.front()->height) * sizeof(gdi::Color);
  if (joinedBytes_ + bytes > kMaxJoinedBytes) return false;
  auto bitmap = std::make_unique<gdi::Bitmap>(width, parts.front()->height);
  if (bitmap->empty()) return false;
  int x = 0;
  for (const Picture* p : parts) {
    for (int y = 0; y < p->height; ++y)
      std::memcpy(bitmap->row(y) + x, p->bitmap->row(y), static_cast<std::size_t>(p->width) * sizeof(gdi::Color));
    x += p->width;
  }
  joinedBytes_ += bytes;
  pictureIndex_[joined.name] = pictures_.size();
  const gdi::Bitmap* shown = bitmap.get();
  pictures_.push_back(Picture{joined.name, shown, std::move(bitmap), width, parts.front()->height});
  return true;
}

}  // namespace platform::htmlview
