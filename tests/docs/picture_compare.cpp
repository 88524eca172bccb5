// picture_compare MADE COMMITTED: whether a picture committed in docs/ is
// the one its example script makes now. Both must be the same size; pixels
// may differ a little where text and edges are smoothed (fonts and
// rasterisers differ between machines), but a picture that shows something
// else differs in far more pixels than that and fails.
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A pixel differs when a channel is off by more than this.
constexpr int kChannelSlack = 40;
// The share of differing pixels a picture may have.
constexpr double kPixelShare = 0.005;

int channelGap(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                   std::abs(qAlpha(a) - qAlpha(b))});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: picture_compare MADE COMMITTED\n");
    return 2;
  }
  QImage made(QString::fromLocal8Bit(argv[1])), committed(QString::fromLocal8Bit(argv[2]));
  if (made.isNull()) {
    std::fprintf(stderr, "%s: the script made no such picture\n", argv[1]);
    return 1;
  }
  if (committed.isNull()) {
    std::fprintf(stderr, "%s: no picture can be read\n", argv[2]);
    return 1;
  }
  if (made.size() != committed.size()) {
    std::fprintf(stderr, "%s is %dx%d, the script makes it %dx%d: make it again from its script\n", argv[2],
                 committed.width(), committed.height(), made.width(), made.height());
    return 1;
  }
  made = made.convertToFormat(QImage::Format_ARGB32);
  committed = committed.convertToFormat(QImage::Format_ARGB32);
  long long differing = 0;
  for (int y = 0; y < made.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(made.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(committed.constScanLine(y));
    for (int x = 0; x < made.width(); ++x) differing += channelGap(a[x], b[x]) > kChannelSlack;
  }
  const double share = static_cast<double>(differing) / (static_cast<double>(made.width()) * made.height());
  std::printf("%s: %lld pixels (%.3f %%) differ from what the script makes\n", argv[2], differing, 100.0 * share);
  if (share > kPixelShare) {
    std::fprintf(stderr, "%s is not what its script makes now: copy %s over it\n", argv[2], argv[1]);
    return 1;
  }
  return 0;
}
