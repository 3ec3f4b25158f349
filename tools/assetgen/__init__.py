"""Generators of the game's assets; tools/make-assets runs them."""
