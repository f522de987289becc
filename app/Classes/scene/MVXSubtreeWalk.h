#pragma once

// Calls `visit` for `node` (a canvas node) and every node below it, parents
// first. The tree must not change meanwhile.
template<typename Node, typename Visit>
void forEachNodeInSubtree(Node &node, const Visit &visit)
{
    visit(node);
    // A const copy shares the node's list: walking a non-const one would copy it.
    const auto children = node.childNodes();
    for (auto *child : children)
        forEachNodeInSubtree(*child, visit);
}
