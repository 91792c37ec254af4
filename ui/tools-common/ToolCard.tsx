import type { ReactNode } from 'react';

interface ToolCardProps {
  heading?: string;
  children?: ReactNode;
}

/** One bordered block of a tool screen, with an optional heading. */
export function ToolCard({ heading, children }: ToolCardProps) {
  return (
    <div className="tool-card">
      {heading ? <h2 className="tool-card-heading">{heading}</h2> : null}
      {children}
    </div>
  );
}
