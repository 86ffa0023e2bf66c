"""Builds the shipped catalogue, pictures and sounds of the planner."""
