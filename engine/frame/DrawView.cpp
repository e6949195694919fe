#include "frame/DrawView.h"

#include <algorithm>

namespace ZarvoLight {

void DrawView::bind()
{
    if (!uploaded || order != written) {
        // A view without placements still binds a buffer of one entry, for the programs' sake.
        const std::uint32_t none = 0;
        buffer.upload(order.empty() ? &none : order.data(),
                      std::max<std::size_t>(order.size(), 1) * sizeof(std::uint32_t));
        written = order;
        uploaded = true;
    }
    buffer.bind(orderBinding);
}

} // namespace ZarvoLight
