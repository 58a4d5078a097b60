#pragma once

#include <vector>

class TBoxModel;
class TFrameModel;

// Chains of row operations made by hand: frames each computed from the one
// before by a recipe of one row or column operation (RowOperationRecipe).

// The chain that ends at the frame: the frame it started from, then each
// step up to the frame. Only the frame when it is no step.
std::vector<TFrameModel *> RowOperationChain(const TBoxModel &box, TFrameModel &end);

// The last frame of every chain from the frame, in creation order: each step
// made from it, or from a step after it, that no further step was made from.
std::vector<TFrameModel *> RowOperationChainEnds(const TBoxModel &box, const TFrameModel &start);
