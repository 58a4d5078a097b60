#include "desktop/rowchain.h"

#include "desktop/boxmodel.h"
#include "operations/rowoperation.h"

#include <algorithm>
#include <set>

namespace {

bool IsStep(const TFrameModel &frame)
{
    const auto &recipe = frame.Recipe();
    return recipe && recipe->Operation == RowOperationRecipe && recipe->Operands.size() == 1;
}

} // namespace

std::vector<TFrameModel *> RowOperationChain(const TBoxModel &box, TFrameModel &end)
{
    std::vector<TFrameModel *> chain = {&end};
    std::set<const TFrameModel *> seen = {&end};
    // Back along the recipes; a cycle (only a damaged file could hold one)
    // ends the walk where it closes.
    while (IsStep(*chain.back())) {
        TFrameModel *before = box.FindFrameByKey(chain.back()->Recipe()->Operands.front());
        if (before == nullptr || !seen.insert(before).second)
            break;
        chain.push_back(before);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::vector<TFrameModel *> RowOperationChainEnds(const TBoxModel &box, const TFrameModel &start)
{
    // Every step whose chain passes through the start, and of those the
    // ones no other step was made from.
    std::set<const TFrameModel *> madeFrom;
    std::vector<TFrameModel *> fromStart;
    for (const auto &frame : box.Frames()) {
        if (!IsStep(*frame) || frame.get() == &start)
            continue;
        madeFrom.insert(box.FindFrameByKey(frame->Recipe()->Operands.front()));
        const std::vector<TFrameModel *> chain = RowOperationChain(box, *frame);
        if (std::find(chain.begin(), chain.end(), &start) != chain.end())
            fromStart.push_back(frame.get());
    }
    std::vector<TFrameModel *> ends;
    for (TFrameModel *frame : fromStart)
        if (madeFrom.count(frame) == 0)
            ends.push_back(frame);
    return ends;
}
