// Separable resampling: each output row gathers the source rows its vertical taps name, each already
// resampled horizontally. Successive output rows reuse at most the last two source rows, so a two-row
// cache keeps every source row's horizontal pass to one and the working memory to a few output rows.
#include "platform/imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace imaging {
namespace {

constexpr double kEpsilon = 1e-9;

struct Tap {
    int index;
    double weight;
};

// For each output position, the source positions it draws on and their weights (summing to 1).
struct AxisTaps {
    std::vector<std::size_t> first;  // output i uses taps[first[i] .. first[i + 1])
    std::vector<Tap> taps;
};

AxisTaps BuildTaps(double start, double length, int sourceSize, int outputSize) {
    AxisTaps axis;
    axis.first.reserve(outputSize + 1);
    const double scale = length / outputSize;
    const auto clampIndex = [&](long index) {
        return static_cast<int>(std::clamp<long>(index, 0, sourceSize - 1));
    };
    for (int i = 0; i < outputSize; ++i) {
        axis.first.push_back(axis.taps.size());
        if (scale > 1 + kEpsilon) {
            // Shrinking: the output pixel covers [a, b) of the source; each source pixel counts by its
            // overlap.
            const double a = start + i * scale;
            const double b = a + scale;
            double total = 0;
            const std::size_t begin = axis.taps.size();
            for (long j = static_cast<long>(std::floor(a)); j < static_cast<long>(std::ceil(b)); ++j) {
                const double coverage = std::min(b, j + 1.0) - std::max(a, static_cast<double>(j));
                if (coverage <= kEpsilon) continue;
                axis.taps.push_back({clampIndex(j), coverage});
                total += coverage;
            }
            for (std::size_t t = begin; t < axis.taps.size(); ++t) axis.taps[t].weight /= total;
        } else {
            // Growing (or keeping the size): interpolate between the two nearest source pixel centres,
            // staying inside the area so that a part drawn alone takes nothing from its neighbours.
            const double lowest = std::clamp(start, 0.0, sourceSize - 1.0);
            const double highest = std::clamp(start + length - 1, lowest, sourceSize - 1.0);
            const double centre = std::clamp(start + (i + 0.5) * scale - 0.5, lowest, highest);
            const long below = static_cast<long>(std::floor(centre));
            const double fraction = centre - below;
            if (1 - fraction > kEpsilon) axis.taps.push_back({clampIndex(below), 1 - fraction});
            if (fraction > kEpsilon) axis.taps.push_back({clampIndex(below + 1), fraction});
        }
    }
    axis.first.push_back(axis.taps.size());
    return axis;
}

// Source rows resampled horizontally, premultiplied: alpha, red x alpha, green x alpha, blue x alpha.
class RowCache {
public:
    RowCache(const DecodedImage& source, const AxisTaps& columns, int outputWidth)
        : source_(source), columns_(columns), outputWidth_(outputWidth) {
        for (auto& slot : slots_) slot.values.resize(static_cast<std::size_t>(outputWidth) * 4);
    }

    const double* Row(int index) {
        for (auto& slot : slots_) {
            if (slot.index == index) return slot.values.data();
        }
        Slot& slot = slots_[0].index < slots_[1].index ? slots_[0] : slots_[1];
        slot.index = index;
        Fill(index, slot.values.data());
        return slot.values.data();
    }

private:
    struct Slot {
        int index = -1;
        std::vector<double> values;
    };

    void Fill(int index, double* out) const {
        const std::uint32_t* row = source_.pixels.data() + static_cast<std::size_t>(index) * source_.width;
        for (int x = 0; x < outputWidth_; ++x) {
            double alpha = 0, red = 0, green = 0, blue = 0;
            for (std::size_t t = columns_.first[x]; t < columns_.first[x + 1]; ++t) {
                const std::uint32_t pixel = row[columns_.taps[t].index];
                const double weightedAlpha = columns_.taps[t].weight * (pixel >> 24);
                alpha += weightedAlpha;
                red += weightedAlpha * ((pixel >> 16) & 0xFF);
                green += weightedAlpha * ((pixel >> 8) & 0xFF);
                blue += weightedAlpha * (pixel & 0xFF);
            }
            out[4 * x] = alpha, out[4 * x + 1] = red, out[4 * x + 2] = green, out[4 * x + 3] = blue;
        }
    }

    const DecodedImage& source_;
    const AxisTaps& columns_;
    int outputWidth_;
    Slot slots_[2];
};

std::uint32_t ToChannel(double value) {
    return static_cast<std::uint32_t>(std::clamp(std::floor(value + 0.5), 0.0, 255.0));
}

std::uint32_t Unpremultiply(const double* sums) {
    const std::uint32_t alpha = ToChannel(sums[0]);
    if (alpha == 0) return 0;
    return (alpha << 24) | (ToChannel(sums[1] / sums[0]) << 16) | (ToChannel(sums[2] / sums[0]) << 8) |
           ToChannel(sums[3] / sums[0]);
}

}  // namespace

HRESULT Resample(const DecodedImage& source, const SourceArea& area, int width, int height,
                 DecodedImage& result) {
    if (source.width <= 0 || source.height <= 0 ||
        source.pixels.size() != static_cast<std::size_t>(source.width) * source.height) {
        return E_INVALIDARG;
    }
    if (!(area.width > kEpsilon && area.height > kEpsilon && area.left >= 0 && area.top >= 0 &&
          area.left + area.width <= source.width + kEpsilon &&
          area.top + area.height <= source.height + kEpsilon)) {
        return E_INVALIDARG;
    }
    DecodedImage output;
    HRESULT status = AllocateImage(output, width, height);
    if (FAILED(status)) return status;
    try {
        const AxisTaps columns = BuildTaps(area.left, area.width, source.width, width);
        const AxisTaps rows = BuildTaps(area.top, area.height, source.height, height);
        RowCache cache(source, columns, width);
        std::vector<double> sums(static_cast<std::size_t>(width) * 4);
        for (int y = 0; y < height; ++y) {
            std::fill(sums.begin(), sums.end(), 0.0);
            for (std::size_t t = rows.first[y]; t < rows.first[y + 1]; ++t) {
                const double* row = cache.Row(rows.taps[t].index);
                const double weight = rows.taps[t].weight;
                for (std::size_t k = 0; k < sums.size(); ++k) sums[k] += weight * row[k];
            }
            std::uint32_t* out = output.pixels.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) out[x] = Unpremultiply(&sums[4 * static_cast<std::size_t>(x)]);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    result = std::move(output);
    return S_OK;
}

HRESULT Resample(const DecodedImage& source, int width, int height, DecodedImage& result) {
    return Resample(source,
                    SourceArea{0, 0, static_cast<double>(source.width), static_cast<double>(source.height)},
                    width, height, result);
}

}  // namespace imaging
