#version 430 core

// Depth only: the rasteriser writes each fragment's depth; there is no colour target.
void main()
{
}
