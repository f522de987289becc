#pragma once

// Calls `visit` for `node` (a canvas node) and every node below it, parents
// first. The tree must not change meanwhile.
template<typename Node, typename Visit>
void forEachNodeInSubtree(Node &node, const Visit &visit)
{
    visit(node);
    for (auto *child : node.childNodes())
        forEachNodeInSubtree(*child, visit);
}
